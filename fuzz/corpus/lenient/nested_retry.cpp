a = x class B {
 b = y class C {
  c = z class D {
   d = "open
