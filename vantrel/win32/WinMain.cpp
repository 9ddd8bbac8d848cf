// Entry point of vantrel.exe: the Windows toolkit and the shared start-up.
#include "vantrel/Startup.h"
#include "CommandLine.h"
#include "Win32Toolkit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    vantrel::win32::TWin32Toolkit toolkit;
    return vantrel::RunVantrel(toolkit, vantrel::win32::CommandLinePath());
}
