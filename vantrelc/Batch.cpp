#include "Batch.h"

#include "CliHost.h"
#include "ErrorReport.h"
#include "WarningSummary.h"

#include "vantrel/compiler/Converter.h"
#include "vantrel/support/FsPath.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace vantrelc {

namespace {

// Items that write the same target (one source given twice; different sources with one
// target are refused before) must not run at the same time: they form one group that a
// single worker converts in order.
std::vector<std::vector<std::size_t>> GroupByTarget(const std::vector<TSourceItem>& items)
{
    std::vector<std::vector<std::size_t>> groups;
    std::map<std::string, std::size_t> groupOfTarget;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].Problem.empty()) {
            groups.push_back({i});
            continue;
        }
        auto [it, added] = groupOfTarget.try_emplace(TargetKey(items[i].Target), groups.size());
        if (added)
            groups.emplace_back();
        groups[it->second].push_back(i);
    }
    return groups;
}

// Warnings shown per source; one note then gives the count of the rest.
constexpr std::size_t kShownWarnings = 100;

std::string WarningText(TReport& report, const vantrel::TRunResult& result)
{
    std::string text;
    std::size_t shown = 0;
    for (const vantrel::TDiagnostic& d : result.Warnings) {
        if (shown == kShownWarnings)
            break;
        text += report.Warning(d);
        ++shown;
    }
    if (result.WarningCount > shown)
        text += report.About(TSeverity::Note, std::to_string(result.WarningCount - shown) + " more warnings not shown");
    return text + WarningSummary(report, result);
}

// "PATH: Done.", "PATH: Done, 3 warnings."
std::string DoneLine(const TSourceItem& item, std::size_t warnings)
{
    if (warnings == 0)
        return Escaped(item.Display) + ": " + vantrel::kStatusDone;
    return Escaped(item.Display) + ": Done, " + std::to_string(warnings) + (warnings == 1 ? " warning." : " warnings.");
}

std::string FailedLine(const TSourceItem& item) { return Escaped(item.Display) + ": failed"; }

TOutcome FileFault(const TSourceItem& item, TReport& report, const std::string& text)
{
    return {2, FailedLine(item), report.About(TSeverity::Error, text), TCounted::Failed};
}

// -o -: the bytes of the one source's binarized config to standard output.
void WriteToStdout(std::span<const std::uint8_t> bytes)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || !FlushStdout()) {
        const int error = StdoutError();
        throw vantrel::TFileError("Cannot write to standard output", "-", error ? std::strerror(error) : "write error");
    }
}

TOutcome ConvertOne(const TSourceItem& item, const TBatchOptions& options,
                    vantrel::TConverter& converter, TCliHost& host, bool& outOfMemory)
{
    outOfMemory = false;
    TReport report(options.Showing, item.Source, item.Display);
    if (!item.Problem.empty()) {
        if (item.ProblemSeverity == 0)
            return {0, {}, report.About(TSeverity::Note, item.Problem), TCounted::None};
        return FileFault(item, report, item.Problem);
    }
    try {
        vantrel::TRunOptions run = options.Run;
        run.Write = !options.CheckOnly;
        if (options.ToStdout && !options.CheckOnly)
            run.WriteOutput = WriteToStdout;
        const vantrel::TRunResult result = converter.ConvertFile(item.Source, item.Target, host, run);
        TOutcome outcome;
        outcome.ErrText = WarningText(report, result);
        if (result.Compiled) {
            outcome.OutLine = DoneLine(item, result.WarningCount);
            outcome.Counted = result.WarningCount ? TCounted::ConvertedWithWarnings : TCounted::Converted;
        } else {
            outcome.Severity = result.FileFault ? 2 : 1;
            outcome.ErrText += report.Error(host.GetStatus(), result.ErrorReason, result.ErrorPlace.Location, result.ErrorNotes);
            outcome.OutLine = FailedLine(item);
            outcome.Counted = TCounted::Failed;
        }
        if (run.WriteOutput)
            outcome.OutLine.clear();  // standard output holds the binarized config
        return outcome;
    } catch (const vantrel::TFileError& e) {
        return FileFault(item, report, std::string(e.what()) + ": " + e.Reason);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        return FileFault(item, report, "out of memory");
    } catch (const std::exception& e) {
        return FileFault(item, report, e.what());
    }
}

// The groups, or the rest of one, that ran out of memory beside other conversions: they get
// another try alone, after the others, where a source that fits in memory by itself converts.
struct TRetries {
    std::mutex Mutex;
    std::vector<std::pair<std::size_t, std::size_t>> From;  // group, first item in it to retry
};

// One worker: its own converter and host, taking whole groups until none is left. With
// retries, a group whose source runs out of memory is set aside from that source on.
void Work(int slot, const std::vector<TSourceItem>& items,
          const std::vector<std::vector<std::size_t>>& groups, std::atomic<std::size_t>& next,
          const TBatchOptions& options, TConsole& console, TRetries* retries)
{
    vantrel::TConverter converter;
    TCliHost host(console, slot);
    for (std::size_t g = next++; g < groups.size(); g = next++) {
        for (std::size_t k = 0; k < groups[g].size(); ++k) {
            const std::size_t index = groups[g][k];
            console.StartItem(slot, index);
            bool outOfMemory = false;
            TOutcome outcome = ConvertOne(items[index], options, converter, host, outOfMemory);
            if (outOfMemory && retries) {
                const std::lock_guard lock(retries->Mutex);
                retries->From.emplace_back(g, k);
                break;
            }
            console.Finish(slot, index, std::move(outcome));
        }
    }
}

// The sources set aside, one at a time, on this thread alone; in the order given.
void RetryAlone(const std::vector<TSourceItem>& items, const std::vector<std::vector<std::size_t>>& groups,
                TRetries& retries, const TBatchOptions& options, TConsole& console)
{
    std::sort(retries.From.begin(), retries.From.end(),
              [&](const auto& a, const auto& b) { return groups[a.first][a.second] < groups[b.first][b.second]; });
    vantrel::TConverter converter;
    TCliHost host(console, 0);
    for (const auto& [g, from] : retries.From) {
        for (std::size_t k = from; k < groups[g].size(); ++k) {
            const std::size_t index = groups[g][k];
            console.StartItem(0, index);
            bool outOfMemory = false;
            console.Finish(0, index, ConvertOne(items[index], options, converter, host, outOfMemory));
        }
    }
}

} // namespace

std::size_t WorkerCount(unsigned jobs, std::size_t groups, unsigned cores)
{
    const std::size_t perCores = std::size_t{4} * std::max(cores, 1u);
    return std::max<std::size_t>(1, std::min({std::size_t{std::max(jobs, 1u)}, groups, perCores,
                                              std::size_t{kMaxWorkers}}));
}

int RunBatch(const std::vector<TSourceItem>& items, const TBatchOptions& options,
             TConsole& console)
{
    auto groups = GroupByTarget(items);
    std::atomic<std::size_t> next{0};
    const std::size_t workers = WorkerCount(options.Jobs, groups.size(), std::thread::hardware_concurrency());
    const TStartWorker start = options.StartWorker ? options.StartWorker
                                                   : [](std::function<void()> work) { return std::jthread(std::move(work)); };
    TRetries retries;
    {
        std::vector<std::jthread> threads;
        // This thread is worker 0; a worker the system cannot start is simply not there:
        // the others take its share.
        for (std::size_t slot = 1; slot < workers; ++slot) {
            try {
                threads.push_back(start([&, slot] { Work(static_cast<int>(slot), items, groups, next, options, console, &retries); }));
            } catch (const std::system_error&) {
                break;
            }
        }
        Work(0, items, groups, next, options, console, workers > 1 ? &retries : nullptr);
    }
    // Only now are the other workers' conversions gone from memory.
    RetryAlone(items, groups, retries, options, console);
    console.PrintSummary(options.CheckOnly ? "checked" : "converted");
    return console.WorstSeverity();
}

} // namespace vantrelc
