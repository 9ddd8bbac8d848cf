a = 1; // one
// two
b = "two; 
c = 3";
d[] = {1,
2};
e = d;
