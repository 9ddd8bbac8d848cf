class A {
class B {
class C {
x = 1;
};
};
y = 1.0e39;
};
