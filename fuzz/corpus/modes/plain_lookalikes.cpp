#else
= 5;
x =
// c
foo = 5;
#define A 5 class B {};
s = "/* not */ // kept";
