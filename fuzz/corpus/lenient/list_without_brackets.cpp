recoil = {1.00, 3.5, 1.0};
nested = {{1, 2}, x};
