// only comments
#define A 1
#DEFINE B $1F;
#Define 0x10 20;
#define -200 5
// end