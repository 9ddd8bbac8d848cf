magazines[] = {"6G30", 6G30, 50calW_xj400};
