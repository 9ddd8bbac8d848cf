/*
 * Runs the program with standard error on a pseudo-terminal and standard output in a file, and
 * returns both with the exit code. The parent reads the terminal until the program's side is
 * closed, then waits for the child, and reads the file last. Of the options only WorkDir and
 * CaptureDir are used here. On Windows nothing is compiled.
 */
#include "TerminalRun.h"

#ifndef _WIN32

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

TProcessResult RunVantrelcOnTerminal(const std::vector<std::string>& args, const TProcessOptions& options,
                                     const std::vector<std::pair<std::string, std::string>>& env)
{
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    std::string exe = VantrelcPath();
    std::vector<std::string> copies(args);
    std::vector<char*> argv{exe.data()};
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string outName = (options.CaptureDir / "stdout.txt").string();
    const std::string workDir = options.WorkDir.string();

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(master);
        const int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(out, 1) < 0 || dup2(slave, 2) < 0 || chdir(workDir.c_str())) _exit(127);
        // Set before the loop, so that an entry in env can replace or unset it.
        setenv("TERM", "xterm", 1);
        for (const auto& [name, value] : env) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held this end too, the read below would never see the terminal closed and
    // would wait for ever.
    close(slave);
    // Read until the program has closed its end (EIO), so that it never blocks on a full
    // terminal buffer.
    TProcessResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            result.Err.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    close(master);
    int status = 0;
    // Waiting comes after the reading: a program stuck on a full terminal would never end.
    if (waitpid(pid, &status, 0) < 0) throw std::runtime_error("waitpid failed");
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The terminal turns each LF into CR LF on output; this undoes it.
    result.Err.erase(std::remove(result.Err.begin(), result.Err.end(), '\r'), result.Err.end());
    std::ifstream in(outName, std::ios::binary);
    result.Out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    result.Out.erase(std::remove(result.Out.begin(), result.Out.end(), '\r'), result.Out.end());
    return result;
}

#endif
