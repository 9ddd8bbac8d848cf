#define MAX 100
x = 1;