#include "RunProcess.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include "vantrel/support/FsPath.h"
#include "vantrel/support/Utf8.h"

#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadCapture(const std::filesystem::path& path)
{
    std::string text = ReadBytes(path);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

#ifdef _WIN32

// Quoting that the C run-time's argument splitter undoes exactly.
std::string QuoteArgument(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

struct THandle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~THandle()
    {
        if (h != INVALID_HANDLE_VALUE && h != nullptr)
            CloseHandle(h);
    }
};

void OpenCapture(THandle& handle, const std::filesystem::path& path)
{
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    handle.h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle.h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + path.string());
}

int Spawn(const std::vector<std::string>& args, const TProcessOptions& options,
          const std::filesystem::path& outPath, const std::filesystem::path& errPath)
{
    std::string exe = VantrelcPath();
    std::string commandLine = QuoteArgument(exe);
    for (const std::string& arg : args)
        commandLine += ' ' + QuoteArgument(arg);
    THandle out, err;
    OpenCapture(out, options.StdoutPath.empty() ? outPath : options.StdoutPath);
    OpenCapture(err, errPath);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out.h;
    si.hStdError = err.h;
    PROCESS_INFORMATION pi{};
    // the wide call: arguments and folders in any script reach the program whole
    std::wstring wideLine = vantrel::WidenUtf8(commandLine);
    if (!CreateProcessW(vantrel::WidenUtf8(exe).c_str(), wideLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        options.WorkDir.c_str(), &si, &pi))
        throw std::runtime_error("cannot start " + exe);
    THandle process{pi.hProcess}, thread{pi.hThread};
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    return static_cast<int>(code);
}

#else

int Spawn(const std::vector<std::string>& args, const TProcessOptions& options,
          const std::filesystem::path& outPath, const std::filesystem::path& errPath)
{
    std::string exe = VantrelcPath();
    // Dropped to "nobody" (or the given user), the program may not be reachable where the
    // build lies (a private clone): it runs as a copy in the work folder, which the test
    // hands to it anyway.
    const bool dropPrivileges = (options.Unprivileged || options.Uid >= 0) && geteuid() == 0;
    const uid_t uid = options.Uid >= 0 ? static_cast<uid_t>(options.Uid) : 65534;
    int terminal = -1, errTerminal = -1;
    std::string terminalName, errTerminalName;
    const auto openTerminal = [](int& fd, std::string& name) {
        fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0 || !ptsname(fd))
            throw std::runtime_error("no pseudo-terminal");
        name = ptsname(fd);
    };
    if (options.StdoutTerminal)
        openTerminal(terminal, terminalName);
    if (options.StderrTerminal)
        openTerminal(errTerminal, errTerminalName);
    std::filesystem::path copy;
    if (dropPrivileges) {
        copy = options.WorkDir / ".vantrelc-unprivileged";
        std::filesystem::copy_file(exe, copy, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
        exe = "./.vantrelc-unprivileged";
    }
    std::vector<char*> argv;
    argv.push_back(exe.data());
    std::vector<std::string> copies(args);
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string workDir = options.WorkDir.string();
    std::string outName = (options.StdoutPath.empty() ? outPath : options.StdoutPath).string();
    if (!terminalName.empty())
        outName = terminalName;
    std::string errName = errTerminalName.empty() ? errPath.string() : errTerminalName;

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0644);
        int err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(workDir.c_str()))
            _exit(127);
        int ends[2];
        if (options.StdoutClosedPipe && (pipe(ends) != 0 || close(ends[0]) != 0 || dup2(ends[1], 1) < 0))
            _exit(127);
        for (const auto& [name, value] : options.Environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        if (options.ProcessLimit > 0) {
            const struct rlimit limit {static_cast<rlim_t>(options.ProcessLimit), static_cast<rlim_t>(options.ProcessLimit)};
            if (setrlimit(RLIMIT_NPROC, &limit) != 0)
                _exit(125);
        }
        if (options.AddressSpace > 0) {
            const struct rlimit limit {static_cast<rlim_t>(options.AddressSpace), static_cast<rlim_t>(options.AddressSpace)};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(125);
        }
        if (dropPrivileges && (setgroups(0, nullptr) || setgid(uid) || setuid(uid)))
            _exit(126);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    if (errTerminal >= 0) {
        // What the terminal shows, read until the program has closed it (EIO), so that it
        // never waits on a full terminal; kept where standard error is read from.
        std::string shown;
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(errTerminal, buffer, sizeof buffer);
            if (n > 0)
                shown.append(buffer, static_cast<std::size_t>(n));
            else if (!(n < 0 && errno == EINTR))
                break;
        }
        close(errTerminal);
        std::ofstream(errPath, std::ios::binary) << shown;
    }
    int status = 0;
    const bool waited = waitpid(pid, &status, 0) >= 0;
    if (terminal >= 0)
        close(terminal);
    if (dropPrivileges) {
        std::error_code ec;
        std::filesystem::remove(copy, ec);
    }
    if (!waited)
        throw std::runtime_error("waitpid failed");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#endif

} // namespace

std::filesystem::path HostPath(const std::string& buildPath)
{
#ifdef _WIN32
    if (!buildPath.empty() && buildPath[0] == '/') {
        std::string path = "Z:" + buildPath;
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
#endif
    return buildPath;
}

std::string VantrelcPath()
{
    return HostPath(VANTRELC_EXE).string();
}

TProcessResult RunVantrelc(const std::vector<std::string>& args, const TProcessOptions& options)
{
    std::filesystem::path outPath = options.CaptureDir / "stdout.txt";
    std::filesystem::path errPath = options.CaptureDir / "stderr.txt";
    TProcessResult result;
    std::error_code ec;
    std::filesystem::remove(outPath, ec);  // nothing of an earlier run is taken for this one's
    result.ExitCode = Spawn(args, options, outPath, errPath);
    result.Out = ReadCapture(outPath);
    result.OutBytes = ReadBytes(outPath);
    result.Err = ReadCapture(errPath);
    return result;
}
