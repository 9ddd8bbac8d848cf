#include "GameReadingReport.h"

#include "vantrel/text/AsciiCase.h"
#include "vantrel/text/Diagnostics.h"
#include "vantrel/support/FileIO.h"
#include "vantrel/support/Paths.h"
#include "vantrel/support/TextLines.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace vantrel {

namespace {

const char kSeparator = NativeSeparator();
bool SameName(std::string_view a, std::string_view b) { return SameFileName(a, b); }

// The names between separators; "." steps are left out.
std::vector<std::string_view> Steps(std::string_view path)
{
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !IsFolderSeparator(path[i])) continue;
        const std::string_view step = path.substr(start, i - start);
        if (!step.empty() && step != ".") steps.push_back(step);
        start = i + 1;
    }
    return steps;
}

// The files of the run read again, for the columns people count: characters where a line
// is UTF-8. A file that does not read keeps its byte columns.
class TColumns {
public:
    std::int32_t Of(const std::string& file, const TSourceLocation& where)
    {
        auto [it, added] = files_.try_emplace(file);
        TFile& f = it->second;
        if (added) {
            try {
                f.Bytes = std::make_unique<std::string>(ReadWholeFile(file));
                f.Lines = std::make_unique<TLineFinder>(*f.Bytes);
            } catch (const std::exception&) {
            }
        }
        if (!f.Lines) return where.Column;
        const std::optional<TTextLine> line = f.Lines->Line(static_cast<std::size_t>(where.Line));
        return line ? CharacterColumn(*line, where.Column) : where.Column;
    }

private:
    struct TFile {
        std::unique_ptr<std::string> Bytes;
        std::unique_ptr<TLineFinder> Lines;
    };
    std::map<std::string, TFile> files_;
};

// "FILE:LINE:COLUMN: " (or less, as far as the place is known) for a place of the run; the
// column only with columns.
std::string PlacePrefix(const TSourceLocation& where, std::string_view sourcePath, TColumns* columns)
{
    const std::string file = where.File.empty() ? std::string(sourcePath) : where.File;
    std::string prefix = EscapeControlBytes(RelativeToFolder(file, FolderOf(sourcePath)));
    if (where.Line > 0) {
        prefix += ':' + std::to_string(where.Line);
        if (columns && where.Column > 0) prefix += ':' + std::to_string(columns->Of(file, where));
    }
    return prefix + ": ";
}

// A text that names files of the source's folder ("first defined at /mods/tank/config.cpp:1")
// with those names as the lines show them.
std::string WithoutFolder(std::string text, std::string_view folder)
{
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.erase(at, folder.size());
    return text;
}

// A redefined macro's or constant's first definition, which the run gives as a note, in the box's words:
// " (first defined at config.cpp:2)".
std::string FirstDefinition(const TDiagnostic& d, std::string_view sourcePath)
{
    if ((d.Kind != TWarningKind::MacroRedefined && d.Kind != TWarningKind::ConstantRedefined) || d.Notes.empty()) return {};
    const TSourceLocation& first = d.Notes.front().Location;
    if (first.File.empty()) return " (first defined at the command line)";
    return " (first defined at " + EscapeControlBytes(RelativeToFolder(first.File, FolderOf(sourcePath))) + ":" +
           std::to_string(first.Line) + ")";
}

std::string CountOf(std::size_t n, std::string_view thing)
{
    return std::to_string(n) + " " + std::string(thing) + (n == 1 ? "" : "s");
}

} // namespace

std::string RelativeToFolder(std::string_view path, std::string_view folder)
{
    const std::vector<std::string_view> from = Steps(folder), to = Steps(path);
    // Both start at the same root (the same drive on Windows) or nothing is shared.
    const bool rooted = !path.empty() && IsFolderSeparator(path.front());
    if (from.empty() || to.empty() || rooted != (!folder.empty() && IsFolderSeparator(folder.front())) ||
        !SameName(from.front(), to.front()))
        return std::string(path);
    std::size_t common = 0;
    while (common < from.size() && common + 1 < to.size() && SameName(from[common], to[common])) ++common;
    std::string relative;
    for (std::size_t i = common; i < from.size(); ++i) relative += std::string("..") + kSeparator;
    for (std::size_t i = common; i < to.size(); ++i) {
        relative += to[i];
        if (i + 1 < to.size()) relative += kSeparator;
    }
    return relative;
}

std::string GameReadingStatus(const TRunResult& result, std::string_view errorText,
                              std::string_view sourcePath)
{
    if (result.Compiled) {
        if (result.WarningCount == 0) return kStatusDone;
        return "Done, " + CountOf(result.WarningCount, "warning") + " (click here)";
    }
    // The status names what the source named: shown so that no name reads as another.
    if (result.ErrorPlace.Location.Line <= 0) return EscapeControlBytes(errorText);
    return PlacePrefix(result.ErrorPlace.Location, sourcePath, nullptr) + EscapeControlBytes(errorText);
}

std::string WarningsBoxText(const TRunResult& result, std::string_view sourcePath)
{
    const std::size_t total = std::max(result.WarningCount, result.Warnings.size());
    const std::size_t shown =
        total <= kWarningsBoxLines ? result.Warnings.size() : std::min(result.Warnings.size(), kWarningsBoxLines - 1);
    std::string text;
    TColumns columns;
    for (std::size_t i = 0; i < shown; ++i) {
        const TDiagnostic& d = result.Warnings[i];
        if (!text.empty()) text += '\n';
        text += PlacePrefix(d.Location, sourcePath, &columns) + WithoutFolder(d.Text, FolderOf(sourcePath)) +
                FirstDefinition(d, sourcePath);
    }
    if (total > shown) {
        if (!text.empty()) text += '\n';
        text += "and " + CountOf(total - shown, "more warning");
    }
    return text;
}

} // namespace vantrel
