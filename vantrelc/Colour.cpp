#include "Colour.h"

#include "ConsoleText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vantrelc {

namespace {

bool NoColourAsked()
{
    const char* noColour = std::getenv("NO_COLOR");
    return noColour && *noColour;
}

// Windows 10 consoles read escape sequences once asked to; older ones (and a redirected
// standard error) do not, and then get none in auto mode.
bool ConsoleTakesEscapes()
{
#ifdef _WIN32
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (err == INVALID_HANDLE_VALUE || !GetConsoleMode(err, &mode)) return false;
    constexpr DWORD kVirtualTerminal = 0x0004;  // ENABLE_VIRTUAL_TERMINAL_PROCESSING
    return (mode & kVirtualTerminal) || SetConsoleMode(err, mode | kVirtualTerminal);
#else
    const char* term = std::getenv("TERM");
    return !(term && std::strcmp(term, "dumb") == 0);
#endif
}

} // namespace

bool UseColour(TColourWhen when)
{
    if (when == TColourWhen::Never) return false;
    if (when == TColourWhen::Always) {
        if (IsTerminal(stderr)) ConsoleTakesEscapes();
        return true;
    }
    return !NoColourAsked() && IsTerminal(stderr) && ConsoleTakesEscapes();
}

} // namespace vantrelc
