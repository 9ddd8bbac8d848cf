#define A 1
x = 1;
#define 0x10
y = 2;
class C {
#define B 2
z = 3;
};
q = "z";
