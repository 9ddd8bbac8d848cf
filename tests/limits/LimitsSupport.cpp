/*
 * Runs compiles, file work and memory measurements for the limits tests. Compile and ReadBack form
 * an in-memory round trip from source text to bytes to a parsed config, while TTempDir, WriteFile
 * and ReadFile serve the tests that need real files. Outside Windows, Measured forks, and the
 * child hands its result back through a pipe, so whatever else the work changes in memory is lost
 * to the caller.
 */
#include "LimitsSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vantrel::limits {

#ifndef _WIN32
// Pass the field with its colon: the number is parsed from what follows it. A line giving 2048 kB
// returns 2048 << 10 = 2097152 bytes, and a field that is not found returns 0.
static std::size_t StatusField(const char* field)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(field, 0) == 0)
            return std::stoull(line.substr(std::string(field).size())) << 10;  // kB
    return 0;
}
#endif

TBigRun Measured(const std::function<TBigRun()>& run)
{
#ifdef _WIN32
    return run();
#else
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return run();
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);  // resets the peak to what is resident now
            std::fclose(clear);
        }
        std::size_t base = StatusField("VmRSS:");
        TBigRun r{};
        try {
            // An exception must not unwind into the child's copy of the test runner. It leaves r
            // at its defaults, so the caller sees Compiled as false.
            r = run();
        } catch (...) {
        }
        std::size_t peak = StatusField("VmHWM:");
        // The sizes are unsigned, so a peak at or below the base is reported as 0 instead of
        // wrapping around.
        r.PeakGrowth = peak > base ? peak - base : 0;
        (void)!write(pipeEnds[1], &r, sizeof r);
        // _exit skips exit handlers and stdio flushing, so output buffered before the fork is not
        // printed a second time by the child.
        _exit(0);
    }
    // With the parent's write end closed, a child that dies before writing gives read an end of
    // file instead of blocking it forever.
    close(pipeEnds[1]);
    TBigRun r{};
    bool got = read(pipeEnds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(got && WIFEXITED(status)) << "the measured run did not finish";
    return r;
#endif
}

TTempDir::TTempDir()
{
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;) {
        path_ = std::filesystem::temp_directory_path() /
                ("vantrel-limits-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        // create_directory returns false for a folder that already exists, so the loop tries the
        // next counter value and never shares a folder.
        if (std::filesystem::create_directory(path_)) break;
    }
}

TTempDir::~TTempDir()
{
    std::error_code ec;
    // Give back write permission that a test took away, so everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

// Walks subfolders too and gives paths relative to the folder with forward slashes, such as
// "in.bin/keep.txt".
std::set<std::string> TTempDir::Listing() const
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_))
        names.insert(std::filesystem::relative(e.path(), path_).generic_string());
    return names;
}

TCompileOutcome Compile(std::string bytes)
{
    TSourceText source = PrepareSourceText(std::move(bytes));
    TCompileOutcome outcome;
    // A text that fails preparation never reaches the converter; its error becomes the Status and
    // Ok stays false.
    if (!source.Error.empty()) {
        outcome.Status = source.Error;
        return outcome;
    }
    TConverter converter;
    TSilentHost host;
    outcome.Ok = converter.CompileText(source.Text(), "limits.bin", host, outcome.Out);
    outcome.Status = host.GetStatus();
    return outcome;
}

TBinConfig ReadBack(const TByty& out)
{
    TBinReadResult read = ReadBinarizedConfig(out);
    EXPECT_TRUE(read.Ok) << read.Error << " at offset " << read.Offset;
    return std::move(read.Config);
}

std::string Repeat(std::string_view piece, std::size_t times)
{
    std::string s;
    s.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) s.append(piece);
    return s;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << path;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

} // namespace vantrel::limits
