class A { s = "never closed;
};