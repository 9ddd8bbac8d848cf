// Starts the real vantrelc binary with arguments in a folder and collects what it says.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct TProcessResult {
    int ExitCode = -1;
    std::string Out; // standard output, line ends as LF
    std::string Err; // standard error, line ends as LF
    std::string OutBytes; // standard output as it came
};

struct TProcessOptions {
    std::filesystem::path WorkDir;    // the current folder of the program
    std::filesystem::path CaptureDir; // where its output is collected (outside WorkDir)
    bool Unprivileged = false;        // POSIX: run as "nobody" when the test runs as root
    std::filesystem::path StdoutPath; // set: standard output goes to this file instead
    bool StdoutClosedPipe = false;    // POSIX: standard output is a pipe whose reader has gone
    bool StdoutTerminal = false;      // POSIX: standard output is a terminal (a pseudo-terminal)
    bool StderrTerminal = false;      // POSIX: standard error is a terminal; Err is what it showed
    // POSIX: variables set for the program (an empty value unsets one)
    std::vector<std::pair<std::string, std::string>> Environment{};
    int Uid = -1;                     // POSIX, as root: run as this user id (and its group)
    long ProcessLimit = 0;            // POSIX: the user's limit of processes and threads (ulimit -u)
    std::size_t AddressSpace = 0;     // POSIX: the program's limit of address space in bytes (ulimit -v)
};

// The path of the binary under test, in the form this platform's calls accept.
std::string VantrelcPath();
// A path of the build machine (from the build files) as this platform sees it: under
// wine the Unix root is drive Z:.
std::filesystem::path HostPath(const std::string& buildPath);

TProcessResult RunVantrelc(const std::vector<std::string>& args, const TProcessOptions& options);
