a = x class B { y = 1 2 };
c = x class D { #define Q z };
e = x class F {
 #define R z
};
