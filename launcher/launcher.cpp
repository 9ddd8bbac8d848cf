// Tarnwell Launcher: prints the banner, steps into the game's folder (the parent of the
// working folder) and starts the game with the modification through the command
// processor. It reads no input and always ends with exit code 0; when the game is not where
// the command processor will look, it says so first.
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <memory>
#else
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace {

#define GAME_PROGRAM "flashpointresistance.exe"

// The one command line; nothing from outside ever goes into it.
constexpr char GameCommand[] = GAME_PROGRAM " -nomap -nosplash -mod=hvRD2007";

bool StdoutIsConsole()
{
#ifdef _WIN32
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) != 0;
#endif
}

void WriteLine(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout); // text mode makes this CR LF on Windows
    std::fflush(stdout);
}

void WriteBanner()
{
    // A console sees every byte at once; a file or pipe gets each line as it is flushed,
    // and the last text, which has no line end, when the process ends.
    if (StdoutIsConsole())
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    WriteLine("Tarnwell");
    WriteLine("By the Tarnwell Team");
    WriteLine("https://tarnwell.example/hvrd2007");
    WriteLine("");
    std::fputs("Launching HVRD 2007...", stdout);
}

void EnterGameFolder()
{
#ifdef _WIN32
    (void)SetCurrentDirectoryA("..");
#else
    (void)chdir("..");
#endif
}

#ifdef _WIN32

// A program from the directories of PATH only (never the working folder); empty when none.
std::string OnSearchPath(const char* program)
{
    char path[32768];
    DWORD pathLength = GetEnvironmentVariableA("PATH", path, sizeof path);
    if (pathLength == 0 || pathLength >= sizeof path)
        return {};
    char found[MAX_PATH];
    DWORD length = SearchPathA(path, program, nullptr, sizeof found, found, nullptr);
    if (length == 0 || length >= sizeof found)
        return {};
    return std::string(found, length);
}

// Where the command processor would find the game: the working folder, then PATH.
bool GameFound()
{
    DWORD attributes = GetFileAttributesA(GAME_PROGRAM);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    return !OnSearchPath(GAME_PROGRAM).empty();
}

std::string WorkingFolder()
{
    char folder[MAX_PATH * 2];
    DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    return length == 0 || length >= sizeof folder ? std::string(".") : std::string(folder, length);
}

#else

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The game is a Windows program copied from Windows: its name may come in any letter case.
bool InWorkingFolder()
{
    DIR* folder = opendir(".");
    if (folder == nullptr)
        return false;
    bool found = false;
    while (dirent* entry = readdir(folder)) {
        if (strcasecmp(entry->d_name, GAME_PROGRAM) == 0 && IsRegularFile(entry->d_name)) {
            found = true;
            break;
        }
    }
    closedir(folder);
    return found;
}

bool GameOnSearchPath()
{
    const char* path = std::getenv("PATH");
    std::string list = path != nullptr ? path : "";
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string folder = list.substr(start, end - start);
        if (!folder.empty() && IsRegularFile(folder + "/" GAME_PROGRAM))
            return true;
        start = end + 1;
    }
    return false;
}

bool GameFound()
{
    return InWorkingFolder() || GameOnSearchPath();
}

std::string WorkingFolder()
{
    char folder[4096];
    return getcwd(folder, sizeof folder) != nullptr ? std::string(folder) : std::string(".");
}

#endif

// The command processor's own words for a missing program do not say where it looked; this
// line does, before the line is handed over as always.
void SayWhenGameMissing()
{
    if (GameFound())
        return;
    std::string line = "\n" GAME_PROGRAM " was not found in " + WorkingFolder() +
                       " (the folder above the one the launcher was started in) nor on the"
                       " search path: start the launcher from a folder inside the game's folder.";
    WriteLine(line.c_str());
}

#ifdef _WIN32

// Starts "<processor> /c <command>" in this console and waits for it; false when the
// processor could not be started at all.
bool RunProcessor(const std::string& processor)
{
    std::string commandLine = "\"" + processor + "\" /c " + GameCommand;

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(processor.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &process))
        return false;
    using Handle = std::unique_ptr<void, decltype(&CloseHandle)>;
    Handle thread(process.hThread, &CloseHandle), child(process.hProcess, &CloseHandle);
    WaitForSingleObject(child.get(), INFINITE);
    return true;
}

std::string ComspecValue()
{
    char value[MAX_PATH * 2];
    DWORD length = GetEnvironmentVariableA("COMSPEC", value, sizeof value);
    if (length == 0 || length >= sizeof value)
        return {};
    return std::string(value, length);
}

void RunGameCommand()
{
    std::string comspec = ComspecValue();
    if (!comspec.empty() && RunProcessor(comspec))
        return;
    // from PATH only, so a stray cmd.exe in the game's folder is never picked up instead
    std::string cmd = OnSearchPath("cmd.exe");
    if (!cmd.empty())
        (void)RunProcessor(cmd);
}

#else

// Waits for the child, riding out interruptions by signals.
void WaitFor(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Starts the processor with the inherited environment and waits for it; false when it
// could not be started. The child gets the default SIGPIPE action back.
bool Spawn(const char* path, char* const argv[], bool searchPath)
{
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    int error = searchPath ? posix_spawnp(&child, path, nullptr, &attributes, argv, environ)
                           : posix_spawn(&child, path, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return false;
    WaitFor(child);
    return true;
}

// The game is a Windows program: wine's own command processor runs the line the way the
// Windows one does, finding the game in the working folder. Without wine the line goes
// to the POSIX shell.
void RunGameCommand()
{
    char wine[] = "wine", cmd[] = "cmd", run[] = "/c", sh[] = "sh", shRun[] = "-c";
    std::string command = GameCommand;

    char* wineArgs[] = {wine, cmd, run, command.data(), nullptr};
    if (Spawn("wine", wineArgs, true))
        return;
    char* shArgs[] = {sh, shRun, command.data(), nullptr};
    (void)Spawn("/bin/sh", shArgs, false);
}

#endif

} // namespace

int main()
{
#ifndef _WIN32
    // A closed output pipe must not end the launcher with a signal; the write just fails.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    WriteBanner();
    EnterGameFolder();
    SayWhenGameMissing();
    RunGameCommand();
    return 0; // returning from main flushes the last banner text
}
