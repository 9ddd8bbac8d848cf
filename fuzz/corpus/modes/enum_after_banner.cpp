//x
#define Z
//y
enum {
	a,
	,
	b
};
class A { v = b; };
