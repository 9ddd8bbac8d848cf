// The converter window on Linux.
#include "vantrel/Startup.h"
#include "vantrel/compiler/TempFiles.h"
#include "vantrel/fltk/FltkToolkit.h"

int main()
{
    vantrel::InstallTempFileCleanup();  // a Ctrl+C in the terminal leaves no half-saved file
    vantrel::fltk::TFltkToolkit toolkit;
    return vantrel::RunVantrel(toolkit);
}
