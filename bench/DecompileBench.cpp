#include "DecompileBench.h"

#include "Verify.h"

#include "vantrel/support/FileIO.h"
#include "vantrel/support/Paths.h"
#include "vantrel/decompile/Decompiler.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace vantrel::bench {

namespace {

constexpr double kMB = 1e6;

std::span<const std::uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Decompiles into a sink that only counts; gives the seconds.
template <typename TInput>
double TimeDecompile(TInput& input)
{
    std::uint64_t seen = 0;
    const auto start = TClock::now();
    const TDecompileResult r = DecompileBinarizedConfig(input, [&](std::string_view s) { seen += s.size(); });
    const double seconds = SecondsSince(start);
    if (!r.Ok || seen == 0) throw std::runtime_error("a timed decompile failed: " + r.Error);
    return seconds;
}

const TCase& Named(const std::vector<TCase>& cases, std::string_view name)
{
    for (const TCase& c : cases)
        if (c.Name == name) return c;
    throw std::logic_error("no case " + std::string(name));
}

void PrintRatio(const char* label, double ratio, bool target)
{
    if (target)
        std::printf("  %-46s %6.2fx   (target >= 1.0x: %s)\n", label, ratio, ratio >= 1.0 ? "met" : "NOT MET");
    else
        std::printf("  %-46s %6.2fx\n", label, ratio);
}

} // namespace

TDecompileInputs PrepareDecompile(const TParts& parts)
{
    TDecompileInputs in;
    for (const TPart& part : parts) {
        std::string file = ReadWholeFile(part.TargetPath);
        std::string text;
        TDecompileOptions options;
        options.FileName = std::string(FileNamePart(part.TargetPath));
        const TDecompileResult r = DecompileBinarizedConfig(Bytes(file), [&](std::string_view s) { text.append(s); }, options);
        if (!r.Ok || !r.Notes.empty()) throw std::runtime_error("the config does not decompile: " + r.Error);
        const TSourceText source = PrepareOrThrow(text);
        const TByty back = CompileOrThrow(source.Text(), options.FileName);
        if (!std::equal(back.begin(), back.end(), file.begin(), file.end(),
                        [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
            throw std::runtime_error("the decompiled text compiles to other bytes");
        in.BinBytes += file.size();
        in.TextBytes += text.size();
        in.Bins.push_back(std::move(file));
        in.Paths.push_back(part.TargetPath);
    }
    return in;
}

void AddDecompileCases(std::vector<TCase>& cases, const TDecompileInputs& in)
{
    AddCase(cases, "decompile, memory", in.BinBytes, [&] {
        double s = 0;
        for (const std::string& bin : in.Bins) {
            const auto bytes = Bytes(bin);
            s += TimeDecompile(bytes);
        }
        return s;
    });
    AddCase(cases, "decompile, file stream", in.BinBytes, [&] {
        double s = 0;
        for (const std::string& path : in.Paths) {
            std::ifstream file(path, std::ios::binary);
            s += TimeDecompile(file);
        }
        return s;
    });
}

void PrintDecompile(const std::vector<TCase>& cases, const TDecompileInputs& in, double compileSeconds,
                    std::size_t sourceBytes)
{
    std::printf("\ndecompiling the output (%.2f MB .bin into %.2f MB of text; the text compiles back to the same "
                "bytes), in the same rounds:\n",
                in.BinBytes / kMB, in.TextBytes / kMB);
    std::printf("  %-24s %11s %14s %14s\n", "case", "median ms", "MB/s of .bin", "MB/s of text");
    for (const char* name : {"decompile, memory", "decompile, file stream"}) {
        const double m = Named(cases, name).MedianSeconds();
        std::printf("  %-24s %11.2f %14.1f %14.1f\n", name, m * 1e3, in.BinBytes / kMB / m, in.TextBytes / kMB / m);
    }
    const double compileRate = sourceBytes / compileSeconds;
    PrintRatio("decompile text / compile source (file, as -d)",
               in.TextBytes / Named(cases, "decompile, file stream").MedianSeconds() / compileRate, true);
    PrintRatio("decompile text / compile source (memory)",
               in.TextBytes / Named(cases, "decompile, memory").MedianSeconds() / compileRate, false);
}

} // namespace vantrel::bench
