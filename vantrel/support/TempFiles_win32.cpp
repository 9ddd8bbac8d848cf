// The temporary files a console event removes, on Windows: Ctrl+C, Ctrl+Break, the closing
// of the console, logging off and shutting down.
#include "TempFiles.h"

#include "TempFileTable.h"
#include "Utf8.h"

#include <atomic>

#include <windows.h>

namespace vantrel {

namespace {

tempfiles::TTable<wchar_t> table;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT: case CTRL_BREAK_EVENT: case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT: case CTRL_SHUTDOWN_EVENT:
        RemoveRegisteredTempFiles();
        break;
    default:
        break;
    }
    return FALSE;  // the next handler, in the end the system's, ends the process as usual
}

} // namespace

void InstallTempFileCleanup()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int RegisterTempFile(const std::string& path) { return table.Register(WidenUtf8(path)); }

void UnregisterTempFile(int slot) { table.Unregister(slot); }

void RemoveRegisteredTempFiles()
{
    table.RemoveAll([](const wchar_t* path) { DeleteFileW(path); });
}

} // namespace vantrel
