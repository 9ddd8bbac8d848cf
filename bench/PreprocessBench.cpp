#include "PreprocessBench.h"

#include "PeakMemory.h"
#include "Timing.h"

#include "vantrel/compiler/Converter.h"
#include "vantrel/preprocess/Preprocessor.h"

#include <cstdio>
#include <stdexcept>

namespace vantrel::bench {

namespace {

constexpr double kMB = 1e6;
volatile std::size_t gPreSink = 0;

// Preprocessing and compiling in memory, as the run does; defines force the full reading.
double TimePreprocessCompile(std::string_view prepared, const std::vector<std::string>& defines)
{
    preprocess::TPreprocessOptions options;
    options.Defines = defines;
    options.ReadFile = [](const std::string&) -> std::string { throw std::runtime_error("no includes here"); };
    TSilentHost host;
    TConverter converter;
    TByty out;
    const auto start = TClock::now();
    const preprocess::TPreprocessed pre = preprocess::Preprocess({"source.cpp", prepared, 0, prepared.size()}, options);
    if (!pre.Error.empty()) throw std::runtime_error("preprocessing failed: " + pre.Error);
    const bool ok = converter.CompileText(pre.Unchanged ? prepared : pre.Text(), "source.bin", host, out);
    const double seconds = SecondsSince(start);
    if (!ok) throw std::runtime_error("a preprocessed compile failed: " + host.GetStatus());
    gPreSink = gPreSink + out.size();
    return seconds;
}

// The stage alone: for a text that needs nothing, its quick look.
double TimePreprocessOnly(std::string_view prepared)
{
    preprocess::TPreprocessOptions options;
    options.ReadFile = [](const std::string&) -> std::string { throw std::runtime_error("no includes here"); };
    const auto start = TClock::now();
    const preprocess::TPreprocessed pre = preprocess::Preprocess({"source.cpp", prepared, 0, prepared.size()}, options);
    const double seconds = SecondsSince(start);
    if (!pre.Error.empty()) throw std::runtime_error("preprocessing failed: " + pre.Error);
    gPreSink = gPreSink + pre.Output.size() + (pre.Unchanged ? 1 : 0);
    return seconds;
}

double TimePlainCompile(std::string_view prepared)
{
    TSilentHost host;
    TConverter converter;
    TByty out;
    const auto start = TClock::now();
    if (!converter.CompileText(prepared, "source.bin", host, out)) throw std::runtime_error("a plain compile failed");
    const double seconds = SecondsSince(start);
    gPreSink = gPreSink + out.size();
    return seconds;
}

} // namespace

void PrintPreprocessCost(int reps, std::string_view prepared, const std::string& exe, const std::string& sourcePath,
                         const std::string& targetPath)
{
    std::vector<TCase> cases;
    AddCase(cases, "plain compile", prepared.size(), [&] { return TimePlainCompile(prepared); });
    AddCase(cases, "preprocess + compile", prepared.size(), [&] { return TimePreprocessCompile(prepared, {}); });
    AddCase(cases, "preprocess alone", prepared.size(), [&] { return TimePreprocessOnly(prepared); });
    // A macro that is never used: nothing changes, but the stage reads every character.
    AddCase(cases, "full reading + compile", prepared.size(),
            [&] { return TimePreprocessCompile(prepared, {"VANTREL_BENCH_UNUSED"}); });
    RunInterleaved(cases, reps);
    const double plain = cases[0].MedianSeconds();
    std::printf("\npreprocessing the same source in memory (medians):\n");
    for (const TCase& c : cases)
        std::printf("  %-24s %9.2f ms %9.1f MB/s   %+6.1f %%\n", c.Name.c_str(), c.MedianSeconds() * 1e3,
                    c.InputBytes / kMB / c.MedianSeconds(), (c.MedianSeconds() / plain - 1) * 100);
    const double added = (cases[1].MedianSeconds() / plain - 1) * 100;
    std::printf("  preprocessing adds %.1f %% to the compile   (target <= 15 %%: %s); the stage alone is %.1f %% of it\n",
                added, added <= 15 ? "met" : "NOT MET", cases[2].MedianSeconds() / plain * 100);

    const TPeakMemory peak = MeasureConversionPeak(exe, sourcePath, targetPath, true);
    if (!peak.Ok) throw std::runtime_error("peak memory with preprocessing: " + peak.Error);
    const double ratio = peak.RunBytes() / static_cast<double>(prepared.size() + peak.OutputBytes);
    std::printf("  peak memory of a preprocessing ConvertFile: %.2f MB; peak / (source + output) = %.2f   "
                "(target <= 1.5: %s)\n",
                peak.RunBytes() / kMB, ratio, ratio <= 1.5 ? "met" : "NOT MET");
}

} // namespace vantrel::bench
