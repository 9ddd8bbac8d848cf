#include "ProcessBench.h"

#include "TempFolder.h"
#include "Timing.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vantrel::bench {

namespace {

struct TProcessCase {
    std::string Name;
    std::vector<std::string> Args;
    std::vector<double> Cpu, Wall;
};

// One run of vantrelc, its output thrown away; the CPU seconds of the child (user and
// system) and the wall seconds.
void RunOnce(const std::string& exe, TProcessCase& c)
{
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : c.Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = TClock::now();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
    const double wall = SecondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("vantrelc failed (" + c.Name + "), exit status " + std::to_string(WEXITSTATUS(status)));
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    c.Cpu.push_back(seconds(usage.ru_utime) + seconds(usage.ru_stime));
    c.Wall.push_back(wall);
}

// The same source as one that needs the preprocessing stage: a block comment above it and
// a macro defined there, used in a class of its own at the end.
std::string NeedingTheStage(const std::string& source)
{
    return "/* A header comment, as mods have them */\r\n#define VANTREL_BENCH_SIDE \"west\"\r\n" + source +
           "\r\nclass VantrelBenchStage\r\n{\r\n\tside = VANTREL_BENCH_SIDE; /* the macro in use */\r\n};\r\n";
}

void WriteText(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string Spread(const std::vector<double>& v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f-%.1f", *std::min_element(v.begin(), v.end()) * 1e3,
                  *std::max_element(v.begin(), v.end()) * 1e3);
    return buf;
}

void PrintRatio(const char* label, const TProcessCase& a, const TProcessCase& b, double target)
{
    const double cpu = Median(a.Cpu) / Median(b.Cpu), wall = Median(a.Wall) / Median(b.Wall);
    std::printf("  %-46s cpu %5.2fx  wall %5.2fx   (target <= %.2fx cpu: %s)\n", label, cpu, wall, target,
                cpu <= target ? "met" : "NOT MET");
}

} // namespace

void PrintProcessCost(int reps, const TParts& parts, const std::string& benchExe)
{
    const std::string exe = (std::filesystem::path(benchExe).parent_path() / "vantrelc").string();
    if (!std::filesystem::is_regular_file(exe)) {
        std::printf("\nvantrelc whole process: left out, no vantrelc beside the benchmark\n");
        return;
    }
    TTempFolder folder;
    std::vector<std::string> plainSources, stageSources;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        plainSources.push_back(parts[i].SourcePath);
        stageSources.push_back(folder.File("stage" + std::to_string(i + 1) + ".cpp"));
        WriteText(stageSources.back(), NeedingTheStage(parts[i].Config->Source));
    }
    // One file at a time, each on one thread: the cost of the reading, not of the cores.
    const auto args = [](std::vector<std::string> flags, const std::vector<std::string>& sources) {
        std::vector<std::string> a{"--check", "-q", "--threads", "1", "-j", "1"};
        a.insert(a.end(), flags.begin(), flags.end());
        a.insert(a.end(), sources.begin(), sources.end());
        return a;
    };
    std::vector<TProcessCase> cases{
        {"no flags", args({}, plainSources), {}, {}},
        {"--plain", args({"--plain"}, plainSources), {}, {}},
        {"--no-warnings", args({"--no-warnings"}, plainSources), {}, {}},
        {"--plain --no-warnings", args({"--plain", "--no-warnings"}, plainSources), {}, {}},
        {"no flags, stage needed", args({}, stageSources), {}, {}},
        {"--no-warnings, stage needed", args({"--no-warnings"}, stageSources), {}, {}},
    };
    for (int r = 0; r < reps; ++r)
        for (TProcessCase& c : cases) RunOnce(exe, c);
    std::printf("\nvantrelc whole process (--check -q --threads 1 -j 1; medians of %d interleaved runs, min-max):\n", reps);
    for (const TProcessCase& c : cases)
        std::printf("  %-30s cpu %9.1f ms (%s)   wall %9.1f ms (%s)\n", c.Name.c_str(), Median(c.Cpu) * 1e3,
                    Spread(c.Cpu).c_str(), Median(c.Wall) * 1e3, Spread(c.Wall).c_str());
    PrintRatio("no flags / --plain", cases[0], cases[1], 1.1);
    PrintRatio("no flags / --plain, lints off (--no-warnings)", cases[2], cases[3], 1.1);
    PrintRatio("stage needed / --plain (plain sources)", cases[4], cases[1], 1.15);
    PrintRatio("stage needed / --plain, lints off", cases[5], cases[3], 1.15);
}

} // namespace vantrel::bench
