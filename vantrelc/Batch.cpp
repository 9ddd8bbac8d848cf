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

TOutcome SourceErrorOutcome(const TSourceItem& item, const vantrel::TRunResult& result,
                            const std::string& status, const TBatchOptions& options)
{
    const vantrel::TSourceLocation& where = result.ErrorLocation;
    TOutcome outcome{1, ErrorLines(status, where, item.Source, item.Display), {}, {}};
    if (options.Snippets && where.Line > 0) {
        bool ok = false;
        const std::string path = where.File.empty() ? item.Source : where.File;
        const std::string line = ReadSourceLine(path, where.Line, ok);
        if (ok) {
            outcome.ErrLine = Snippet(status, line, where.Column, !options.Run.Preprocess);
            if (!outcome.ErrLine.empty() && outcome.ErrLine.back() == '\n') outcome.ErrLine.pop_back();
        }
    }
    return outcome;
}

// Warning lines in the error format (with the chain of includes), at most kShownWarnings of
// them and then one line with the count of the rest.
constexpr std::size_t kShownWarnings = 100;

std::vector<std::string> WarningLines(const TSourceItem& item, const vantrel::TRunResult& result)
{
    std::vector<std::string> lines;
    for (const vantrel::TDiagnostic& d : result.Warnings) {
        if (lines.size() == kShownWarnings)
            break;
        lines.push_back(ErrorLines("warning: " + d.Text, d.Location, item.Source, item.Display));
    }
    if (result.WarningCount > lines.size())
        lines.push_back(Escaped(item.Display) + ": warning: " +
                        std::to_string(result.WarningCount - lines.size()) + " more warnings");
    return lines;
}

TOutcome ConvertOne(const TSourceItem& item, const TBatchOptions& options,
                    vantrel::TConverter& converter, TCliHost& host)
{
    if (!item.Problem.empty())
        return {item.ProblemSeverity, {}, item.Display + ": " + item.Problem, {}};
    try {
        vantrel::TRunOptions run = options.Run;
        run.Write = !options.CheckOnly;
        vantrel::TRunResult result = converter.ConvertFile(item.Source, item.Target, host, run);
        TOutcome outcome = result.Compiled ? TOutcome{0, item.Display + ": " + vantrel::kStatusDone, {}, {}}
                                           : SourceErrorOutcome(item, result, host.GetStatus(), options);
        if (options.ShowWarnings)
            outcome.WarnLines = WarningLines(item, result);
        return outcome;
    } catch (const vantrel::TFileError& e) {
        return {2, {}, item.Display + ": " + e.what() + ": " + e.Reason, {}};
    } catch (const std::bad_alloc&) {
        return {2, {}, item.Display + ": out of memory", {}};
    } catch (const std::exception& e) {
        return {2, {}, item.Display + ": " + e.what(), {}};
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
    return console.WorstSeverity();
}

} // namespace vantrelc
