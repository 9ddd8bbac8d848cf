class A { class B: A { class C { x = ; }  // done
   
//$// one
  ; }; };