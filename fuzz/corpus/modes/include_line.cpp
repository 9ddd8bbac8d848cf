#include "x.h"
a=1;