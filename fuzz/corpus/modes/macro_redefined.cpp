#define W ((1-0.5)/2)
#define W 0.001
class A { w = W; };
