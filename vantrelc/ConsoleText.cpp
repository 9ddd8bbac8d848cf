#include "ConsoleText.h"

#ifdef _WIN32
#include <algorithm>

#include "vantrel/support/Utf8.h"

#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vantrelc {

#ifdef _WIN32

namespace {

// The console behind stream, or nullptr when it goes to a file or a pipe.
HANDLE ConsoleOf(std::FILE* stream)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

} // namespace

void WriteText(std::FILE* stream, std::string_view text)
{
    const HANDLE console = ConsoleOf(stream);
    if (!console) {
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
        return;
    }
    std::fflush(stream);  // what went out through the C library comes first
    const std::wstring wide = vantrel::WidenUtf8(text);
    for (std::size_t done = 0; done < wide.size();) {
        DWORD put = 0;
        const auto want = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
        if (!WriteConsoleW(console, wide.data() + done, want, &put, nullptr) || put == 0) return;
        done += put;
    }
}

bool IsTerminal(std::FILE* stream) { return ConsoleOf(stream) != nullptr; }

bool InConsoleOfItsOwn()
{
    // Alone in the console: nobody started us from it. A console without a window (a
    // parent's CREATE_NO_WINDOW) has nobody to press a key. TERM set: a Unix terminal
    // under wine (or an MSYS or Cygwin shell), which stays open after us.
    DWORD processes[2];
    DWORD mode = 0;
    return GetConsoleProcessList(processes, 2) == 1 && GetConsoleWindow() && !GetEnvironmentVariableW(L"TERM", nullptr, 0) &&
           GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
}

void WaitIfConsoleClosesWithUs()
{
    if (!InConsoleOfItsOwn())
        return;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    WriteText(IsTerminal(stderr) ? stderr : stdout, "\nPress any key to close this window . . .");
    FlushConsoleInputBuffer(input);
    INPUT_RECORD record;
    DWORD read = 0;
    while (ReadConsoleInputW(input, &record, 1, &read) && read == 1)
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
}

#else

void WriteText(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)); }

bool InConsoleOfItsOwn() { return false; }

void WaitIfConsoleClosesWithUs() {}

#endif

} // namespace vantrelc
