#include "Batch.h"

#include "CliHost.h"
#include "ErrorReport.h"

#include "vantrel/compiler/Converter.h"
#include "vantrel/compiler/FsPath.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <new>
#include <thread>

namespace vantrelc {

namespace {

// Items that write the same target (a.cpp and a.CPP, or one source given twice) must not
// run at the same time, and the last one given must win: they form one group that a single
// worker converts in order.
std::string TargetKey(const TSourceItem& item)
{
    return vantrel::FilePathKey(item.Target);
}

std::vector<std::vector<std::size_t>> GroupByTarget(const std::vector<TSourceItem>& items)
{
    std::vector<std::vector<std::size_t>> groups;
    std::map<std::string, std::size_t> groupOfTarget;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].Problem.empty()) {
            groups.push_back({i});
            continue;
        }
        auto [it, added] = groupOfTarget.try_emplace(TargetKey(items[i]), groups.size());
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
    return text;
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

TOutcome ConvertOne(const TSourceItem& item, const TBatchOptions& options,
                    vantrel::TConverter& converter, TCliHost& host)
{
    TReport report(options.Showing, item.Source, item.Display);
    if (!item.Problem.empty()) {
        if (item.ProblemSeverity == 0)
            return {0, {}, report.About(TSeverity::Note, item.Problem), TCounted::None};
        return FileFault(item, report, item.Problem);
    }
    try {
        vantrel::TRunOptions run = options.Run;
        run.Write = !options.CheckOnly;
        const vantrel::TRunResult result = converter.ConvertFile(item.Source, item.Target, host, run);
        TOutcome outcome;
        outcome.ErrText = WarningText(report, result);
        if (result.Compiled) {
            outcome.OutLine = DoneLine(item, result.WarningCount);
            outcome.Counted = result.WarningCount ? TCounted::ConvertedWithWarnings : TCounted::Converted;
        } else {
            outcome.Severity = 1;
            outcome.ErrText += report.Error(host.GetStatus(), result.ErrorReason, result.ErrorLocation, result.ErrorNotes);
            outcome.OutLine = FailedLine(item);
            outcome.Counted = TCounted::Failed;
        }
        return outcome;
    } catch (const vantrel::TFileError& e) {
        return FileFault(item, report, std::string(e.what()) + ": " + e.Reason);
    } catch (const std::bad_alloc&) {
        return FileFault(item, report, "out of memory");
    } catch (const std::exception& e) {
        return FileFault(item, report, e.what());
    }
}

// One worker: its own converter and host, taking whole groups until none is left.
void Work(int slot, const std::vector<TSourceItem>& items,
          const std::vector<std::vector<std::size_t>>& groups, std::atomic<std::size_t>& next,
          const TBatchOptions& options, TConsole& console)
{
    vantrel::TConverter converter;
    TCliHost host(console, slot);
    for (std::size_t g = next++; g < groups.size(); g = next++) {
        for (std::size_t index : groups[g]) {
            console.StartItem(slot, index);
            console.Finish(slot, index, ConvertOne(items[index], options, converter, host));
        }
    }
}

} // namespace

int RunBatch(const std::vector<TSourceItem>& items, const TBatchOptions& options,
             TConsole& console)
{
    auto groups = GroupByTarget(items);
    std::atomic<std::size_t> next{0};
    std::size_t workers = std::min<std::size_t>(std::max(options.Jobs, 1u), groups.size());
    if (workers <= 1) {
        Work(0, items, groups, next, options, console);
    } else {
        std::vector<std::jthread> threads;
        for (std::size_t slot = 0; slot < workers; ++slot)
            threads.emplace_back([&, slot] {
                Work(static_cast<int>(slot), items, groups, next, options, console);
            });
    }
    console.PrintSummary(options.CheckOnly ? "checked" : "converted");
    return console.WorstSeverity();
}

} // namespace vantrelc
