#include "PeakMemory.h"
#include "Verify.h"

#include "vantrel/compiler/Converter.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vantrel::bench {

std::size_t ResidentHighWater()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

int RunPeakChild(const std::string& source, const std::string& target, bool preprocess)
{
    TSilentHost host;
    TConverter converter;
    const std::size_t baseline = ResidentHighWater();
    TRunOptions options = SaveOptions(true);
    options.Preprocess = preprocess;
    const TRunResult result = converter.ConvertFile(source, target, host, options);
    const std::size_t peak = ResidentHighWater();
    if (!result.Compiled) {
        std::printf("error %s\n", host.GetStatus().c_str());
        return 1;
    }
    std::printf("ok %zu %zu %zu\n", baseline, peak, result.OutputSize);
    return 0;
}

TPeakMemory MeasureConversionPeak(const std::string& exe, const std::string& source, const std::string& target,
                                  bool preprocess)
{
    TPeakMemory peak;
    int fds[2];
    if (pipe(fds) != 0) {
        peak.Error = std::string("pipe: ") + std::strerror(errno);
        return peak;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        peak.Error = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return peak;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(exe.c_str(), exe.c_str(), preprocess ? "--peak-child-preprocess" : "--peak-child", source.c_str(), target.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string report;
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // Not ru_maxrss: it keeps the high-water mark of the forked image before the exec.
    waitpid(pid, &status, 0);
    std::istringstream in(report);
    std::string word;
    in >> word;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || word != "ok") {
        peak.Error = "the measuring process failed: " + (report.empty() ? std::string("no report") : report);
        return peak;
    }
    in >> peak.BaselineBytes >> peak.PeakBytes >> peak.OutputBytes;
    peak.Ok = static_cast<bool>(in);
    if (!peak.Ok) peak.Error = "unreadable report: " + report;
    return peak;
}

} // namespace vantrel::bench
