class A {
x[]= //c
{1, 2};
y= //d
3;
z= //e
w = 1;
};
