#include "DecompileBench.h"

#include "Timing.h"
#include "Verify.h"

#include "vantrel/compiler/FileIO.h"
#include "vantrel/compiler/Paths.h"
#include "vantrel/decompile/Decompiler.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace vantrel::bench {

namespace {

constexpr double kMB = 1e6;

// Decompiles into a sink that only counts; gives the seconds and the text's length.
template <typename TInput>
double TimeDecompile(TInput& input, std::uint64_t& textBytes)
{
    std::uint64_t seen = 0;
    const auto start = TClock::now();
    const TDecompileResult r = DecompileBinarizedConfig(input, [&](std::string_view s) { seen += s.size(); });
    const double seconds = SecondsSince(start);
    if (!r.Ok) throw std::runtime_error("a timed decompile failed: " + r.Error);
    textBytes = seen;
    return seconds;
}

} // namespace

void PrintDecompileThroughput(const std::string& binPath, int reps)
{
    const std::string file = ReadWholeFile(binPath);
    const std::span<const std::uint8_t> bin(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());

    std::string text;
    TDecompileOptions options;
    options.FileName = std::string(FileNamePart(binPath));
    const TDecompileResult r = DecompileBinarizedConfig(bin, [&](std::string_view s) { text.append(s); }, options);
    if (!r.Ok || !r.Notes.empty()) throw std::runtime_error("the config does not decompile: " + r.Error);
    const TSourceText source = PrepareOrThrow(text);
    const TByty back = CompileOrThrow(source.Text(), options.FileName);
    if (!std::equal(back.begin(), back.end(), bin.begin(), bin.end()))
        throw std::runtime_error("the decompiled text compiles to other bytes");

    std::vector<TCase> cases;
    std::uint64_t textBytes = 0;
    AddCase(cases, "decompile, memory", file.size(), [&] { return TimeDecompile(bin, textBytes); });
    AddCase(cases, "decompile, file stream", file.size(), [&] {
        std::ifstream in(binPath, std::ios::binary);
        return TimeDecompile(in, textBytes);
    });
    RunInterleaved(cases, reps);
    std::printf("\ndecompiling the output (%.2f MB .bin into %.2f MB of text; the text compiles back to the same "
                "bytes):\n",
                file.size() / kMB, textBytes / kMB);
    std::printf("  %-24s %11s %14s %14s\n", "case", "median ms", "MB/s of .bin", "MB/s of text");
    for (const TCase& c : cases) {
        const double m = c.MedianSeconds();
        std::printf("  %-24s %11.2f %14.1f %14.1f\n", c.Name.c_str(), m * 1e3, file.size() / kMB / m,
                    textBytes / kMB / m);
    }
}

} // namespace vantrel::bench
