class A {
x = 1;
y = 2;
x = 3;
};
class B {
x = 1;
};
