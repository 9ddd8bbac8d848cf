// only comments
#define A 1
#DEFINE B $1F;
#Define 0x10;
#define -200 5
class A { #define INNER 7
};
// end