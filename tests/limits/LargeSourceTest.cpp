// Big sources: a 100 MB config converts within a small multiple of its size in memory, a
// 10 MB line is one line like any other, and a 10 MB string that never closes ends the run
// with its entry's error.
#include "LimitsSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vantrel::limits {
namespace {

constexpr std::size_t k10MB = 10u << 20;
constexpr std::size_t k100MB = 100u << 20;

// One class of a made-up vehicle list; about 330 bytes with CR LF line ends.
std::string VehicleClass(std::size_t i)
{
    std::string n = std::to_string(i % 8000);
    return "\tclass Vehicle" + n + ": Vehicle" + std::to_string(i % 8000 / 2) +
           "\r\n\t{\r\n"
           "\t\t// made for the limits test\r\n"
           "\t\tdisplayName = \"Vehicle number " + n + "\";\r\n"
           "\t\tarmor = " + std::to_string(i % 1000) + ";\r\n"
           "\t\tmaxSpeed = " + std::to_string(i % 120) + ".5;\r\n"
           "\t\tweapons[] = {\"Gun\", \"MGun\", " + std::to_string(i % 7) + "};\r\n"
           "\t\thitpoints[] = {{0.25, \"engine\"}, {0.5, \"track\"}, {1, hull}};\r\n"
           "\t\tsound = $FF;\r\n"
           "\t};\r\n";
}

struct TBigSource {
    std::size_t Size = 0;
    std::size_t Groups = 0;  // root classes of up to 8000 classes each
};

// Writes a source of at least `size` bytes, piece by piece so the test itself does not
// hold it in memory.
TBigSource WriteBigSource(const std::filesystem::path& path, std::size_t size)
{
    std::ofstream f(path, std::ios::binary);
    std::size_t written = 0, i = 0;
    auto put = [&](const std::string& s) {
        f.write(s.data(), static_cast<std::streamsize>(s.size()));
        written += s.size();
    };
    put("#define GROUPSIZE 8000\r\n");
    while (written < size) {
        put("class Group" + std::to_string(i / 8000) + "\r\n{\r\n");
        for (std::size_t k = 0; k < 8000 && written < size; ++k) put(VehicleClass(i++));
        put("};\r\n");
    }
    return {written, (i + 7999) / 8000};
}

#ifndef _WIN32
std::size_t StatusField(const char* field)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(field, 0) == 0)
            return std::stoull(line.substr(std::string(field).size())) << 10;  // kB
    return 0;
}
#endif

struct TBigRun {
    bool Compiled = false;
    std::size_t OutputSize = 0;
    std::size_t PeakGrowth = 0;  // bytes the run added to the process's peak resident size
};

// The run, measured on its own: in a child process where available, whose peak is reset
// first, so nothing the test binary did before counts.
TBigRun ConvertMeasured(const std::filesystem::path& source, const std::filesystem::path& target)
{
    auto run = [&] {
        TConverter converter;
        TRecordingHost host;
        TRunResult r = converter.ConvertFile(source.string(), target.string(), host);
        return TBigRun{r.Compiled, r.OutputSize, 0};
    };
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
            r = run();
        } catch (...) {
        }
        std::size_t peak = StatusField("VmHWM:");
        r.PeakGrowth = peak > base ? peak - base : 0;
        (void)!write(pipeEnds[1], &r, sizeof r);
        _exit(0);
    }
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

TEST(LargeSource, HundredMegabytesConvertInAFewTimesTheirSize)
{
    TTempDir dir;
    const auto source = dir / "big.cpp";
    const auto target = dir / "big.bin";
    const TBigSource big = WriteBigSource(source, k100MB);
    const std::size_t size = big.Size;

    TBigRun r = ConvertMeasured(source, target);
    ASSERT_TRUE(r.Compiled);
    EXPECT_EQ(r.OutputSize, std::filesystem::file_size(target));

    const std::string bytes = ReadFile(target);
    EXPECT_EQ(bytes.substr(0, 18), std::string("\0raP\4\0\0\0\0big.bin\0\0", 18));
    // Read back as records the 30 MB output takes more than a 32-bit process can address.
    if (!kWindows) {
        EXPECT_EQ(ReadBack(TByty(bytes.begin(), bytes.end())).RootCount, big.Groups);
    }
    if (!kWindows && !kSanitized) {
        // Source, text, output and the buffers between them: a handful of copies at most.
        EXPECT_LE(r.PeakGrowth, 4 * size) << "peak growth " << (r.PeakGrowth >> 20) << " MB for "
                                          << (size >> 20) << " MB of source";
        std::printf("[ measured ] 100 MB source: peak resident growth %zu MB, output %zu MB\n",
                    r.PeakGrowth >> 20, r.OutputSize >> 20);
    }
}

TEST(LargeSource, TenMegabyteLinesCompile)
{
    // One string value of 10 MB on one line.
    std::string text = "s = \"" + std::string(k10MB, 'x') + "\";";
    TCompileOutcome r = Compile(std::move(text));
    ASSERT_TRUE(r.Ok) << r.Status;
    TBinConfig config = ReadBack(r.Out);
    ASSERT_EQ(config.Records.size(), 1u);
    EXPECT_EQ(config.Records[0].Text.size(), k10MB);

    // 10 MB of statements without one line break.
    std::string line;
    std::size_t classes = 0;
    while (line.size() < k10MB) {
        line += "class G" + std::to_string(classes++) + "{";
        for (int i = 0; i < 1000; ++i) line += "a=1;b=2.5;c[]={1,x};class d{e=f;};";
        line += "};";
    }
    r = Compile(std::move(line));
    ASSERT_TRUE(r.Ok) << r.Status;
    EXPECT_EQ(ReadBack(r.Out).RootCount, classes);
}

TEST(LargeSource, TenMegabyteUnclosedStringFailsWithItsEntry)
{
    const std::string open = "\"" + std::string(k10MB, 'x') + "\r\nmore = 1;\r\n";
    const struct {
        std::string Text;
        std::string Status;
    } cases[] = {
        {"s = " + open, "Error on property s"},
        {"class C { s = " + open, "Error on property s - C"},
        {"a[] = {1, " + open, "Error on array a"},
    };
    for (const auto& c : cases) {
        TCompileOutcome r = Compile(c.Text);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Status, c.Status);
    }
}

} // namespace
} // namespace vantrel::limits
