a = say "hi" now;
b = x #define Q 5 y z;
c = b c = d e;
s[] = {x {1, 2=3}, a {b {c}}, a x=1
, b};
