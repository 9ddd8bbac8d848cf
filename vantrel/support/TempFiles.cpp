#include "TempFiles.h"

#include <atomic>
#include <cstring>

#ifdef _WIN32
#include "Utf8.h"

#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace vantrel {

namespace {

// A fixed table, so that a signal handler can walk it without taking a lock or touching
// the heap. A slot holds its own copy of the path, in the form the system's call takes
// (UTF-16 on Windows): the saving thread may free its string while the handler runs on
// another thread.
constexpr int kSlots = 64;
constexpr std::size_t kMaxPath = 4096;

#ifdef _WIN32
using TPathChar = wchar_t;
#else
using TPathChar = char;
#endif

enum : int { kFree = 0, kFilling = 1, kArmed = 2 };

struct TSlot {
    std::atomic<int> State{kFree};
    TPathChar Path[kMaxPath];
};

TSlot slots[kSlots];

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots without a lock");

void RemoveFile(const TPathChar* path)
{
#ifdef _WIN32
    DeleteFileW(path);
#else
    ::unlink(path);
#endif
}

#ifdef _WIN32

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

#else

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnSignal(int signal)
{
    RemoveRegisteredTempFiles();
    // SA_RESETHAND has put the default action back: raised again, the signal ends the
    // process as it would have without this handler.
    std::raise(signal);
}

#endif

} // namespace

void InstallTempFileCleanup()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
#ifdef _WIN32
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    for (const int signal : kSignals) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;  // ignored or taken
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
#endif
}

int RegisterTempFile(const std::string& path)
{
#ifdef _WIN32
    const std::wstring name = WidenUtf8(path);
#else
    const std::string& name = path;
#endif
    if (name.size() >= kMaxPath) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slots[i].State.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(slots[i].Path, name.c_str(), (name.size() + 1) * sizeof(TPathChar));
        slots[i].State.store(kArmed);
        return i;
    }
    return -1;
}

void UnregisterTempFile(int slot)
{
    if (slot >= 0 && slot < kSlots) slots[slot].State.store(kFree);
}

void RemoveRegisteredTempFiles()
{
    for (TSlot& slot : slots)
        if (slot.State.load() == kArmed) RemoveFile(slot.Path);
}

} // namespace vantrel
