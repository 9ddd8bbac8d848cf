a=1;
};  // done
   
// more