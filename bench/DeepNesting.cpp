#include "DeepNesting.h"

#include "SourceGenerator.h"
#include "Timing.h"
#include "Verify.h"

#include "vantrel/decompile/BinReader.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace vantrel::bench {

namespace {

// The child's work; its report is one line on fd.
[[noreturn]] void DeepChild(int fd, int levels, int reps, int timeoutSeconds)
{
    alarm(static_cast<unsigned>(timeoutSeconds));
    std::string report;
    try {
        const TSourceText text = PrepareOrThrow(GenerateDeepSource(levels));
        std::vector<double> seconds;
        std::size_t outputBytes = 0;
        for (int r = 0; r < reps; ++r) {
            const auto start = TClock::now();
            const TByty out = CompileOrThrow(text.Text(), "deep.bin");
            seconds.push_back(SecondsSince(start));
            outputBytes = out.size();
            if (r == 0) {
                TBinReader bin(out);
                TBinItem item;
                while (bin.Next(item)) {
                }
                if (bin.Failed()) throw std::runtime_error("the output does not walk back: " + bin.Error());
            }
        }
        std::ostringstream line;
        line.precision(9);
        line << "ok " << Median(seconds) << " " << text.Text().size() << " " << outputBytes << "\n";
        report = line.str();
    } catch (const std::exception& e) {
        report = std::string("error ") + e.what() + "\n";
    }
    (void)!write(fd, report.data(), report.size());
    _exit(0);
}

} // namespace

TDeepResult MeasureDeepNesting(int levels, int reps, int timeoutSeconds)
{
    TDeepResult result;
    int fds[2];
    if (pipe(fds) != 0) {
        result.Error = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) {
        result.Error = std::string("fork: ") + std::strerror(errno);
        return result;
    }
    if (pid == 0) {
        close(fds[0]);
        DeepChild(fds[1], levels, reps, timeoutSeconds);
    }
    close(fds[1]);
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        result.Error = sig == SIGALRM ? "no result within " + std::to_string(timeoutSeconds) + " s"
                                      : std::string("the compile crashed: ") + strsignal(sig);
        return result;
    }
    std::istringstream in(report);
    std::string word;
    in >> word;
    if (word != "ok") {
        std::getline(in, result.Error);
        if (result.Error.empty()) result.Error = "no report";
        return result;
    }
    in >> result.Seconds >> result.SourceBytes >> result.OutputBytes;
    result.Ok = static_cast<bool>(in);
    return result;
}

} // namespace vantrel::bench
