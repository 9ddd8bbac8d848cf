// The temporary files a signal removes, on POSIX systems: SIGINT, SIGTERM and SIGHUP.
#include "TempFiles.h"

#include "TempFileTable.h"

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace vantrel {

namespace {

tempfiles::TTable<char> table;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnSignal(int signal)
{
    RemoveRegisteredTempFiles();
    // SA_RESETHAND has put the default action back: raised again, the signal ends the
    // process as it would have without this handler.
    std::raise(signal);
}

} // namespace

void InstallTempFileCleanup()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    for (const int signal : kSignals) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;  // ignored or taken
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

int RegisterTempFile(const std::string& path) { return table.Register(path); }

void UnregisterTempFile(int slot) { table.Unregister(slot); }

void RemoveRegisteredTempFiles()
{
    table.RemoveAll([](const char* path) { ::unlink(path); });
}

} // namespace vantrel
