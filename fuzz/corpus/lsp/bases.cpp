class A: B { x[] = {1,{2}}; };
#define M(a) a
class B: A {};
