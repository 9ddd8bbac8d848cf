#include "IncludedSources.h"

#include "vantrel/compiler/SourceReading.h"
#include "vantrel/support/FileIO.h"
#include "vantrel/support/FsPath.h"

#include <algorithm>
#include <exception>
#include <set>
#include <string_view>
#include <unordered_map>

namespace vantrelc {

namespace {

// The keys (FilePathKey) of the files the source includes, directly or not; none when it
// cannot be read (its conversion says why) or holds no include at all.
std::set<std::string> IncludedBy(const std::string& source, const vantrel::TRunOptions& run)
{
    std::set<std::string> keys;
    try {
        vantrel::TFileBytes bytes = vantrel::MapWholeFile(source);
        // Most sources include nothing: those are not read a second time.
        if (bytes.View().find("include") == std::string_view::npos) return keys;
        const vantrel::TReadSource read = vantrel::ReadSource(source, vantrel::PrepareSourceFile(std::move(bytes)), run);
        for (std::size_t i = 1; i < read.FilesRead.size(); ++i) keys.insert(vantrel::FilePathKey(read.FilesRead[i]));
    } catch (const std::exception&) {
        keys.clear();
    }
    return keys;
}

} // namespace

void SkipIncludedSources(std::vector<TSourceItem>& items, const vantrel::TRunOptions& run)
{
    if (!run.Preprocess) return;
    std::unordered_map<std::string, std::size_t> foundInFolder;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].FoundInFolder && items[i].Problem.empty()) foundInFolder.emplace(vantrel::FilePathKey(items[i].Source), i);
    if (foundInFolder.empty()) return;
    std::vector<std::set<std::string>> included(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].Problem.empty()) included[i] = IncludedBy(items[i].Source, run);
    std::vector<std::size_t> includer(items.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string self = items[i].Problem.empty() ? vantrel::FilePathKey(items[i].Source) : std::string();
        for (const std::string& key : included[i]) {
            const auto header = foundInFolder.find(key);
            if (header == foundInFolder.end() || header->second == i || includer[header->second] < items.size()) continue;
            if (included[header->second].count(self)) continue;  // each includes the other
            includer[header->second] = i;
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (includer[i] == items.size()) continue;
        items[i].Problem = "skipped: " + items[includer[i]].Display + " includes it (named by itself, it is converted)";
        items[i].ProblemSeverity = 0;
    }
}

} // namespace vantrelc
