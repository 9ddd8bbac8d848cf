enum { a, b = 5, c };
#define V 3
#if V == 3 && defined(V)
x = 1;
#elif 0
#else
#endif
#ifdef NONE
y = 2;
#endif
