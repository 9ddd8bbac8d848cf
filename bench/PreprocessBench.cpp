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

void PrintPreprocessCost(int reps, const TParts& parts, const std::string& exe)
{
    std::size_t prepared = 0;
    for (const TPart& p : parts) prepared += p.Prepared.size();
    auto all = [&](auto time) {
        return [&parts, time] {
            double s = 0;
            for (const TPart& p : parts) s += time(p.Prepared);
            return s;
        };
    };
    std::vector<TCase> cases;
    AddCase(cases, "plain compile", prepared, all([](std::string_view t) { return TimePlainCompile(t); }));
    AddCase(cases, "preprocess + compile", prepared, all([](std::string_view t) { return TimePreprocessCompile(t, {}); }));
    AddCase(cases, "preprocess alone", prepared, all([](std::string_view t) { return TimePreprocessOnly(t); }));
    // A macro that is never used: nothing changes, but the stage reads every character.
    AddCase(cases, "full reading + compile", prepared,
            all([](std::string_view t) { return TimePreprocessCompile(t, {"VANTREL_BENCH_UNUSED"}); }));
    RunInterleaved(cases, reps);
    const double plain = cases[0].MedianSeconds();
    std::printf("\npreprocessing the same source in memory (medians):\n");
    for (const TCase& c : cases)
        std::printf("  %-24s %9.2f ms %9.1f MB/s   %+6.1f %%\n", c.Name.c_str(), c.MedianSeconds() * 1e3,
                    c.InputBytes / kMB / c.MedianSeconds(), (c.MedianSeconds() / plain - 1) * 100);
    const double added = (cases[1].MedianSeconds() / plain - 1) * 100;
    std::printf("  preprocessing adds %.1f %% to the compile   (target <= 15 %%: %s); the stage alone is %.1f %% of it\n",
                added, added <= 15 ? "met" : "NOT MET", cases[2].MedianSeconds() / plain * 100);
    // What a source that needs the stage costs: the stage reads all of it, then the compile.
    const double full = cases[3].MedianSeconds() / plain;
    std::printf("  full reading + compile / plain compile: %.2fx   (target <= 1.15x: %s)\n", full,
                full <= 1.15 ? "met" : "NOT MET");

#ifdef _WIN32
    (void)exe;  // the peak memory is measured in a child process, on POSIX systems only
#else
    const TPart& first = parts.front();
    const TPeakMemory peak = MeasureConversionPeak(exe, first.SourcePath, first.TargetPath, true);
    if (!peak.Ok) throw std::runtime_error("peak memory with preprocessing: " + peak.Error);
    const double ratio = peak.RunBytes() / static_cast<double>(first.Prepared.size() + peak.OutputBytes);
    std::printf("  peak memory of a preprocessing ConvertFile%s: %.2f MB; peak / (source + output) = %.2f   "
                "(target <= 1.5: %s)\n",
                parts.size() > 1 ? " (the first source)" : "", peak.RunBytes() / kMB, ratio,
                ratio <= 1.5 ? "met" : "NOT MET");
#endif
}

} // namespace vantrel::bench
