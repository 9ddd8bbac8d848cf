// vantrel-bench: the config compiler against the memory floor and two JSON DOM parsers on
// the same content, its peak memory, and how its time grows with size and with nesting.
// The 32-bit Windows build has the compiler's own cases only: neither the JSON parsers nor
// the child processes of the peak memory and of the deep nesting.
#include "Baselines.h"
#include "BenchInputs.h"
#include "BenchOptions.h"
#include "DecompileBench.h"
#include "DeepNesting.h"
#include "PeakMemory.h"
#include "LspBench.h"
#include "NameTableBench.h"
#include "PreprocessBench.h"
#include "ProcessBench.h"
#include "SourceGenerator.h"
#include "StringStats.h"
#include "TempFolder.h"
#include "Timing.h"
#include "Verify.h"

#include "vantrel/compiler/Converter.h"
#include "vantrel/compiler/parallel/ParallelCompile.h"
#include "vantrel/model/ModelLints.h"
#include "vantrel/support/Paths.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace vantrel::bench {
namespace {

constexpr double kMB = 1e6;
constexpr char kRootName[] = "source.bin";

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// The 1-minute load average: a busy machine makes every figure slower and noisier.
std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string oneMinute;
    return in >> oneMinute ? oneMinute : std::string("unknown");
}

// Keeps a result alive so the optimiser cannot drop the work that made it.
volatile std::size_t gSink = 0;

double TimeCompile(std::string_view text, bool lints = false, unsigned threads = 1)
{
    TSilentHost host;
    TConverter converter;
    TByty out;
    TCompileReport report;
    const auto start = TClock::now();
    const bool ok = lints || threads > 1
                        ? converter.CompileText(text, kRootName, host, out,
                                                {false, lints ? kAllWarnings : LenientWarnings(), threads, lints ? model::ClassChecks() : TCompileCheck{}}, report)
                        : converter.CompileText(text, kRootName, host, out);
    const double seconds = SecondsSince(start);
    if (!ok) throw std::runtime_error("a timed compile failed: " + host.GetStatus());
    gSink = gSink + out.size();
    return seconds;
}

// ---------------------------------------------------------------- the main comparison

// A case over every part of the shape: the sum of each part's timed seconds.
template <typename TTime>
std::function<double()> OverParts(const TParts& parts, TTime time)
{
    return [&parts, time] {
        double s = 0;
        for (const TPart& p : parts) s += time(p);
        return s;
    };
}

double TimeConvertFile(const TPart& p, bool write, TSaveFlush flush = TSaveFlush::ToDisk)
{
    TSilentHost host;
    TConverter converter;
    TRunOptions options = SaveOptions(write);
    options.Flush = flush;
    const auto start = TClock::now();
    const TRunResult r = converter.ConvertFile(p.SourcePath, p.TargetPath, host, options);
    const double s = SecondsSince(start);
    if (!r.Compiled) throw std::runtime_error("a timed ConvertFile failed: " + host.GetStatus());
    return s;
}

// The save's flush to the disk alone: the output written as the save writes it, then only
// the flush timed, then the file put in place.
double TimeFlush(const TPart& p)
{
    TReplacingFile file(p.TargetPath);
    file.Write({reinterpret_cast<const char*>(p.Output.data()), p.Output.size()});
    const auto start = TClock::now();
    file.Flush();
    const double s = SecondsSince(start);
    file.Commit();
    return s;
}

// The threads of the parallel compile: asked for, or one per usable core.
unsigned gThreads = 1;

std::string ParallelName() { return "compile, " + std::to_string(gThreads) + (gThreads == 1 ? " thread" : " threads"); }

std::vector<TCase> MakeCases(const TParts& parts)
{
    std::size_t source = 0, prepared = 0, json = 0;
    for (const TPart& p : parts) {
        source += p.Config->Source.size();
        prepared += p.Prepared.size();
        json += p.Config->Json.size();
    }
    std::vector<TCase> cases;
    AddCase(cases, "PrepareSourceText", source, OverParts(parts, [](const TPart& p) {
                std::string bytes = p.Config->Source;
                const auto start = TClock::now();
                const TSourceText text = PrepareSourceText(std::move(bytes));
                const double s = SecondsSince(start);
                gSink = gSink + text.End;
                return s;
            }));
    AddCase(cases, "compile (CompileText)", prepared, OverParts(parts, [](const TPart& p) { return TimeCompile(p.Prepared); }));
    AddCase(cases, ParallelName(), prepared,
            OverParts(parts, [](const TPart& p) { return TimeCompile(p.Prepared, false, gThreads); }));
    AddCase(cases, "compile with the lints", prepared,
            OverParts(parts, [](const TPart& p) { return TimeCompile(p.Prepared, true); }));
    AddCase(cases, "ConvertFile, saved, flushed", source,
            OverParts(parts, [](const TPart& p) { return TimeConvertFile(p, true); }));
    AddCase(cases, "ConvertFile, saved, no flush", source,
            OverParts(parts, [](const TPart& p) { return TimeConvertFile(p, true, TSaveFlush::Skip); }));
    AddCase(cases, "ConvertFile, no write", source, OverParts(parts, [](const TPart& p) { return TimeConvertFile(p, false); }));
    AddCase(cases, "the save's flush alone", source, OverParts(parts, TimeFlush));
#if VANTREL_BENCH_JSON
    AddCase(cases, "RapidJSON DOM Parse", json, OverParts(parts, [](const TPart& p) {
                const auto start = TClock::now();
                gSink = gSink + ParseRapidJsonDom(p.Config->Json);
                return SecondsSince(start);
            }));
    AddCase(cases, "RapidJSON DOM ParseInsitu", json, OverParts(parts, [](const TPart& p) {
                std::string copy = p.Config->Json;
                const auto start = TClock::now();
                gSink = gSink + ParseRapidJsonInsitu(copy);
                return SecondsSince(start);
            }));
    AddCase(cases, "simdjson DOM, fresh parser", json, OverParts(parts, [](const TPart& p) {
                const auto start = TClock::now();
                gSink = gSink + ParseSimdjsonDom(p.PaddedJson);
                return SecondsSince(start);
            }));
#else
    (void)json;
#endif
    AddCase(cases, "memchr line feeds (floor)", source, OverParts(parts, [](const TPart& p) {
                const auto start = TClock::now();
                gSink = gSink + CountLineFeeds(p.Config->Source);
                return SecondsSince(start);
            }));
    return cases;
}

const TCase& Find(const std::vector<TCase>& cases, std::string_view prefix)
{
    for (const auto& c : cases)
        if (c.Name.rfind(prefix, 0) == 0) return c;
    throw std::logic_error("no case " + std::string(prefix));
}

void PrintTable(const std::vector<TCase>& cases, std::size_t sourceBytes)
{
    std::printf("\n%-28s %11s %11s %14s %14s\n", "case", "median ms", "min ms", "MB/s source", "MB/s own input");
    for (const auto& c : cases) {
        if (c.Name.rfind("decompile", 0) == 0) continue;  // in a table of their own
        const double m = c.MedianSeconds();
        std::printf("%-28s %11.2f %11.2f %14.1f %14.1f\n", c.Name.c_str(), m * 1e3, c.MinSeconds() * 1e3,
                    sourceBytes / kMB / m, c.InputBytes / kMB / m);
    }
}

#if VANTREL_BENCH_JSON
void PrintRatio(const char* label, double compileSeconds, double otherSeconds, double target)
{
    const double ratio = otherSeconds / compileSeconds;
    std::printf("%-34s %6.2fx   (target >= %.1fx: %s)\n", label, ratio, target, ratio >= target ? "met" : "NOT MET");
}
#endif

void PrintRatios(const std::vector<TCase>& cases)
{
    const double compile = Find(cases, "compile").MedianSeconds();
    const double prepare = Find(cases, "PrepareSourceText").MedianSeconds();
    std::printf("\nthroughput ratios on the same content (the other's time / the compile's time):\n");
    const double parallel = Find(cases, ParallelName()).MedianSeconds();
    const std::string onThreads = std::to_string(gThreads) + (gThreads == 1 ? " thread" : " threads");
#if VANTREL_BENCH_JSON
    PrintRatio("compile / RapidJSON DOM", compile, Find(cases, "RapidJSON DOM Parse").MedianSeconds(), 2.0);
    PrintRatio("compile / simdjson DOM", compile, Find(cases, "simdjson").MedianSeconds(), 1.0);
    PrintRatio((onThreads + " / RapidJSON DOM").c_str(), parallel, Find(cases, "RapidJSON DOM Parse").MedianSeconds(), 2.0);
    PrintRatio((onThreads + " / simdjson DOM").c_str(), parallel, Find(cases, "simdjson").MedianSeconds(), 1.0);
    std::printf("%-34s %6.2fx\n", "compile / RapidJSON DOM in situ",
                Find(cases, "RapidJSON DOM ParseInsitu").MedianSeconds() / compile);
    std::printf("%-34s %6.2fx\n", "prepare+compile / RapidJSON DOM",
                Find(cases, "RapidJSON DOM Parse").MedianSeconds() / (compile + prepare));
#else
    (void)prepare;
#endif
    std::printf("%-34s %6.2fx   (the JSON parsers run on one thread in every figure)\n",
                (onThreads + " / 1 thread").c_str(), compile / parallel);
    std::printf("%-34s %6.2fx\n", "compile / memchr floor", Find(cases, "memchr").MedianSeconds() / compile);
    // The flush waits for the disk, whose speed is the machine's: it is measured apart, and
    // the save's own cost is the figure without it.
    const double flushed = Find(cases, "ConvertFile, saved, flushed").MedianSeconds();
    const double saved = Find(cases, "ConvertFile, saved, no").MedianSeconds();
    const double unsaved = Find(cases, "ConvertFile, no write").MedianSeconds();
    std::printf("%-40s %6.2fx   (target <= 1.1x: %s)\n", "ConvertFile without the flush / compile", saved / compile,
                saved / compile <= 1.1 ? "met" : "NOT MET");
    std::printf("%-40s %6.2fx   (the save's flush alone: %.2fx; the disk's speed, no target)\n",
                "ConvertFile with the flush / compile", flushed / compile,
                Find(cases, "the save's flush").MedianSeconds() / compile);
    std::printf("%-40s %6.2fx   (read, prepare and compile; no save, no flush)\n", "ConvertFile no write / compile",
                unsaved / compile);
    // Every lint on, the class model's among them, against the compile that looks for none.
    const double lints = Find(cases, "compile with the lints").MedianSeconds();
    std::printf("%-40s %6.2fx   (target <= 1.1x: %s)\n", "compile with the lints / compile", lints / compile,
                lints / compile <= 1.1 ? "met" : "NOT MET");
}

#ifndef _WIN32
void PrintPeak(const std::string& exe, const TParts& parts)
{
    const TPart& first = parts.front();
    const TPeakMemory peak = MeasureConversionPeak(exe, first.SourcePath, first.TargetPath);
    if (!peak.Ok) throw std::runtime_error("peak memory: " + peak.Error);
    const double sourceAndOutput = static_cast<double>(first.Config->Source.size() + peak.OutputBytes);
    const double ratio = peak.RunBytes() / sourceAndOutput;
    std::printf("\npeak memory of one ConvertFile%s (fresh process, VmHWM after - before):\n",
                parts.size() > 1 ? " (the first source)" : "");
    std::printf("  source %.2f MB, output %.2f MB, process before the run %.2f MB, peak %.2f MB\n",
                first.Config->Source.size() / kMB, peak.OutputBytes / kMB, peak.BaselineBytes / kMB,
                peak.PeakBytes / kMB);
    std::printf("  run's own peak %.2f MB; peak / (source + output) = %.2f   (target <= 1.5: %s)\n",
                peak.RunBytes() / kMB, ratio, ratio <= 1.5 ? "met" : "NOT MET");
}
#endif

// How the parts use their shared strings, beside the figures of a real addon config.
void PrintStringStats(const TParts& parts)
{
    std::size_t refs = 0, distinct = 0;
    double topLow = 1, topHigh = 0, onceLow = 1, onceHigh = 0, distinctLow = 1, distinctHigh = 0;
    for (const TPart& p : parts) {
        const TStringStats s = CountStrings(CompileOrThrow(p.Prepared, kRootName));
        refs += s.References;
        distinct += s.Distinct;
        const double top = static_cast<double>(s.Top50) / s.References, once = static_cast<double>(s.UsedOnce) / s.Distinct,
                     share = static_cast<double>(s.Distinct) / s.References;
        topLow = std::min(topLow, top), topHigh = std::max(topHigh, top);
        onceLow = std::min(onceLow, once), onceHigh = std::max(onceHigh, once);
        distinctLow = std::min(distinctLow, share), distinctHigh = std::max(distinctHigh, share);
    }
    auto range = [](double lo, double hi) {
        char buf[48];
        if (hi - lo < 0.0005) std::snprintf(buf, sizeof buf, "%.1f %%", lo * 100);
        else std::snprintf(buf, sizeof buf, "%.1f-%.1f %%", lo * 100, hi * 100);
        return std::string(buf);
    };
    std::printf("shared strings%s: %zu references (one per %.1f bytes), %zu distinct (%s), the 50 most used %s of "
                "the references, %s of the distinct ones used once (a real addon config: one per 22.3 bytes, 18 %%, "
                "33 %%, 55 %%)\n",
                parts.size() > 1 ? " (per source)" : "", refs, static_cast<double>(SourceBytes(parts)) / refs, distinct,
                range(distinctLow, distinctHigh).c_str(), range(topLow, topHigh).c_str(), range(onceLow, onceHigh).c_str());
}

// Whether the parallel compile takes each source in ranges (or leaves it to one thread),
// and that it gives the one-thread bytes.
void PrintParallelCheck(const TParts& parts)
{
    std::size_t joined = 0;
    for (const TPart& p : parts) {
        TSilentHost host;
        TConverter converter;
        TByty out;
        TCompileReport report;
        if (!CompileInRanges(converter, p.Prepared, kRootName, host, out, {false, LenientWarnings(), gThreads}, report,
                             gThreads))
            continue;
        if (out != CompileOrThrow(p.Prepared, kRootName)) throw std::runtime_error("the parallel compile gave other bytes");
        ++joined;
    }
    std::printf("parallel compile: %u %s, %u usable %s; ranges joined in %zu of %zu sources (the others on "
                "one thread), the same bytes as on one thread\n",
                gThreads, gThreads == 1 ? "thread" : "threads", UsableCores(), UsableCores() == 1 ? "core" : "cores",
                joined, parts.size());
}

// ---------------------------------------------------------------- growth with size and depth

void PrintSizeScaling(const TOptions& o, const TPart& in)
{
    const TGeneratedConfig twice = GenerateConfig(o.Seed + 1, 2 * in.Config->Source.size());
    const TSourceText twiceText = PrepareOrThrow(twice.Source);
    (void)CompileOrThrow(twiceText.Text(), kRootName);
    std::vector<TCase> cases;
    AddCase(cases, "compile S", in.Prepared.size(), [&] { return TimeCompile(in.Prepared); });
    AddCase(cases, "compile 2S", twiceText.Text().size(), [&] { return TimeCompile(twiceText.Text()); });
    RunInterleaved(cases, o.Reps);
    const double t1 = cases[0].MedianSeconds(), t2 = cases[1].MedianSeconds();
    const double bytes1 = static_cast<double>(in.Prepared.size()), bytes2 = static_cast<double>(twiceText.Text().size());
    std::printf("\nscaling with size: S = %.2f MB in %.2f ms, 2S = %.2f MB in %.2f ms\n", bytes1 / kMB, t1 * 1e3,
                bytes2 / kMB, t2 * 1e3);
    std::printf("  time ratio 2S / S = %.3f (bytes ratio %.3f); time per byte 2S / S = %.3f   (linear: about 1.0)\n",
                t2 / t1, bytes2 / bytes1, (t2 / bytes2) / (t1 / bytes1));
}

#ifndef _WIN32
void PrintDeepNesting(const TOptions& o, double flatSecondsPerByte)
{
    std::printf("\ndeep nesting (one chain of classes, compile only; flat source: %.1f MB/s):\n",
                1 / flatSecondsPerByte / kMB);
    std::printf("  %9s %12s %12s %11s %10s %18s\n", "levels", "source MB", "output MB", "ms", "MB/s",
                "per byte vs flat");
    const int reps = std::min(o.Reps, 3);
    std::vector<int> depths = {std::max(1, o.DeepLevels / 10), o.DeepLevels};
    for (std::size_t i = 0; i < depths.size(); ++i) {
        const TDeepResult r = MeasureDeepNesting(depths[i], reps, 120);
        if (!r.Ok) {
            std::printf("  %9d   FAILED: %s\n", depths[i], r.Error.c_str());
            continue;
        }
        std::printf("  %9d %12.3f %12.3f %11.2f %10.1f %17.2fx\n", depths[i], r.SourceBytes / kMB,
                    r.OutputBytes / kMB, r.Seconds * 1e3, r.SourceBytes / kMB / r.Seconds,
                    (r.Seconds / r.SourceBytes) / flatSecondsPerByte);
        // The next tenfold depth only when this one was quick.
        if (i + 1 == depths.size() && r.Seconds < 1.0 && !o.Smoke && depths.size() < 3)
            depths.push_back(depths[i] * 10);
    }
}
#endif

// ---------------------------------------------------------------- driver

const char* ShapeName(TShape shape)
{
    return shape == TShape::Flat ? "flat, string-heavy" : shape == TShape::Real ? "real (an addon's statistics)" : "nested";
}

void RunShape(const TOptions& o, const std::string& exe, TShape shape)
{
    auto start = TClock::now();
    const std::vector<TGeneratedConfig> configs = GenerateParts(o.Seed, static_cast<std::size_t>(o.SizeMb * kMB), shape);
    std::size_t json = 0, classes = 0, properties = 0, arrays = 0, elements = 0, bound = 0;
    int depth = 0;
    for (const TGeneratedConfig& c : configs) {
        json += c.Json.size(), classes += c.Classes, properties += c.Properties, arrays += c.Arrays;
        elements += c.ArrayElements, bound += c.DistinctStringsBound, depth = std::max(depth, c.MaxDepth);
    }
    std::printf("\n== %s config\n", ShapeName(shape));
    TTempFolder folder;
    TParts parts(configs.size());
    for (std::size_t i = 0; i < configs.size(); ++i) {
        const std::string stem = configs.size() > 1 ? "source" + std::to_string(i + 1) : "source";
        parts[i].Config = &configs[i];
        parts[i].SourcePath = folder.File(stem + ".cpp");
        parts[i].TargetPath = folder.File(stem + ".bin");
        WriteFile(parts[i].SourcePath, configs[i].Source);
    }
    std::printf("generated in %.2f s: source %.2f MB%s, JSON %.2f MB, %zu classes (depth 1..%d), %zu properties, "
                "%zu arrays, %zu array elements, at most %zu shared strings\n",
                SecondsSince(start), SourceBytes(parts) / kMB,
                configs.size() > 1 ? (" in " + std::to_string(configs.size()) + " sources").c_str() : "", json / kMB,
                classes, depth, properties, arrays, elements, bound);

    start = TClock::now();
    std::size_t outputBytes = 0, shared = 0;
    for (TPart& p : parts) {
        const std::string rootName(FileNamePart(p.TargetPath));
        const TVerified verified = VerifyGenerated(*p.Config, p.SourcePath, p.TargetPath, rootName);
        outputBytes += verified.OutputBytes;
        shared += verified.SharedStrings;
        TSourceText prepared = PrepareOrThrow(p.Config->Source);
        p.PreparedStorage = std::move(prepared.Storage);
        p.Prepared = std::string_view(p.PreparedStorage).substr(prepared.Begin, prepared.End - prepared.Begin);
#if VANTREL_BENCH_JSON
        p.PaddedJson = PaddedCopy(p.Config->Json);
#endif
        p.Output = CompileOrThrow(p.Prepared, rootName);
    }
    const TDecompileInputs decompile = PrepareDecompile(parts);
    std::printf("checked in %.2f s: the source compiles (%.2f MB output, %zu shared strings), the output walks back "
                "with the generated counts, ConvertFile saves the same bytes, the output decompiles to a text that "
                "compiles back to them%s\n",
                SecondsSince(start), outputBytes / kMB, shared, VANTREL_BENCH_JSON ? ", both JSON parsers take the JSON" : "");
    PrintStringStats(parts);
    PrintParallelCheck(parts);

    if (o.CompileOnly) {
        std::vector<double> seconds;
        for (int r = 0; r < o.Reps; ++r) {
            double s = 0;
            for (const TPart& p : parts) s += TimeCompile(p.Prepared);
            seconds.push_back(s);
        }
        std::printf("compile only: median %.2f ms, %.1f MB/s\n", Median(seconds) * 1e3,
                    SourceBytes(parts) / kMB / Median(seconds));
        return;
    }

    std::vector<TCase> cases = MakeCases(parts);
    AddDecompileCases(cases, decompile);
    RunInterleaved(cases, o.Reps);
    PrintTable(cases, SourceBytes(parts));
    PrintRatios(cases);
    PrintNameTableCost(parts, o.Reps, Find(cases, "compile").MedianSeconds());
#ifndef _WIN32
    PrintPeak(exe, parts);
#endif
    PrintDecompile(cases, decompile, Find(cases, "compile").MedianSeconds(), SourceBytes(parts));
    PrintPreprocessCost(o.Reps, parts, exe);
#ifndef _WIN32
    PrintProcessCost(o.Reps, parts, exe);  // child processes of vantrelc
#endif
    if (o.Scaling && shape == TShape::Nested) {
        PrintSizeScaling(o, parts.front());
#ifndef _WIN32
        PrintDeepNesting(o, Find(cases, "compile").MedianSeconds() / parts.front().Prepared.size());
#endif
    }
}

int Run(const TOptions& o)
{
    // never more than the cores: the compile itself takes no more
    gThreads = std::min({o.Threads ? o.Threads : UsableCores(), UsableCores(), kParallelMaxThreads});
#ifdef _WIN32
    const std::string exe;  // no child processes here
#else
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
#endif
    std::printf("vantrel-bench: %.1f MB source, %d interleaved repetitions (medians), seed %llu, %u cores, load %s; "
                "MB = 10^6 bytes\n",
                o.SizeMb, o.Reps, static_cast<unsigned long long>(o.Seed), std::thread::hardware_concurrency(),
                LoadAverage().c_str());
    if (o.Shape == "both" || o.Shape == "all" || o.Shape == "nested") RunShape(o, exe, TShape::Nested);
    if (o.Shape == "both" || o.Shape == "all" || o.Shape == "flat") RunShape(o, exe, TShape::Flat);
    if (o.Shape == "all" || o.Shape == "real") RunShape(o, exe, TShape::Real);
    if (!o.CompileOnly) PrintLanguageServerCost(o.Reps);  // a profile shows the compile alone
    return 0;
}

} // namespace
} // namespace vantrel::bench

int main(int argc, char** argv)
{
    using namespace vantrel::bench;
    const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) return 2;
    try {
#ifndef _WIN32
        if (!options->PeakChildSource.empty())
            return RunPeakChild(options->PeakChildSource, options->PeakChildTarget, options->PeakChildPreprocess);
#endif
        return Run(*options);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "vantrel-bench: FAILED: %s\n", e.what());
        return 1;
    }
}
