// The converter window on Linux.
#include "vantrel/Startup.h"
#include "vantrel/fltk/FltkToolkit.h"

int main()
{
    vantrel::fltk::TFltkToolkit toolkit;
    return vantrel::RunVantrel(toolkit);
}
