#include "GameReadingReport.h"

#include "vantrel/compiler/ClassPath.h"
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

constexpr char kEllipsis[] = "\xE2\x80\xA6";  // "…" in UTF-8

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

// A text that names files of the source's folder ("tried /mods/tank/inc/a.hpp") with those
// names as the lines show them.
std::string WithoutFolder(std::string text, std::string_view folder)
{
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.erase(at, folder.size());
    return text;
}

std::string CountOf(std::size_t n, std::string_view thing)
{
    return std::to_string(n) + " " + std::string(thing) + (n == 1 ? "" : "s");
}

// The lines of the box for one source, every path as seen from its folder.
class TBoxLines {
public:
    explicit TBoxLines(std::string_view sourcePath) : source_(sourcePath), folder_(FolderOf(sourcePath)) {}

    // "FILE:LINE:" (with ":COLUMN" in characters when asked and known), or "FILE" for no
    // place.
    std::string Place(const TSourceLocation& where, bool column)
    {
        const std::string file = where.File.empty() ? std::string(source_) : where.File;
        std::string place = EscapeControlBytes(RelativeToFolder(file, folder_));
        if (where.Line > 0) {
            place += ':' + std::to_string(where.Line);
            if (column && where.Column > 0) place += ':' + std::to_string(columns_.Of(file, where));
        }
        return place;
    }

    // One message, then the includes its place came through and the notes of the place,
    // indented below it.
    void Message(const std::string& indent, std::string_view tag, const TSourceLocation& where, std::string_view text)
    {
        Line(indent + Place(where, true) + ": " + std::string(tag) + ": " + Shown(text));
        for (const std::string& context : where.Context) Line(indent + "  " + Shown(IncludedFrom(context)));
        for (const TNote& note : where.Notes) Message(indent + "  ", "note", note.Location, note.Text);
    }
    void Notes(const std::vector<TNote>& notes)
    {
        for (const TNote& note : notes) Message("  ", "note", note.Location, note.Text);
    }
    // "config.cpp: note: TEXT" for what has no place of its own.
    void About(std::string_view tag, std::string_view text)
    {
        Line(Place({}, false) + ": " + std::string(tag) + ": " + Shown(text));
    }

    std::string Text;

private:
    void Line(const std::string& line)
    {
        if (!Text.empty()) Text += '\n';
        Text += line;
    }
    std::string Shown(std::string_view text) const { return EscapeControlBytes(WithoutFolder(std::string(text), folder_)); }
    // "included from /mods/tank/config.cpp:4" with the file as seen from the folder.
    std::string IncludedFrom(const std::string& context) const
    {
        constexpr std::string_view kLead = "included from ";
        const std::size_t colon = context.rfind(':');
        if (!context.starts_with(kLead) || colon == std::string::npos || colon < kLead.size()) return context;
        const std::string_view path = std::string_view(context).substr(kLead.size(), colon - kLead.size());
        return std::string(kLead) + RelativeToFolder(path, folder_) + context.substr(colon);
    }

    std::string_view source_;
    std::string folder_;
    TColumns columns_;
};

// Where a UTF-8 character starts: not at a continuation byte.
bool StartsCharacter(std::string_view text, std::size_t at)
{
    return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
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

std::string GameReadingStatus(const TRunResult& result, std::string_view errorText, std::string_view sourcePath)
{
    if (result.Compiled) {
        if (result.WarningCount == 0) return kStatusDone;
        return "Done, " + CountOf(result.WarningCount, "warning");
    }
    // The status names what the source named: shown so that no name reads as another.
    if (result.ErrorPlace.Location.Line <= 0) return EscapeControlBytes(errorText);
    return TBoxLines(sourcePath).Place(result.ErrorPlace.Location, false) + ": " + EscapeControlBytes(errorText);
}

std::string RunReportText(const TRunResult& result, std::string_view errorText, std::string_view sourcePath)
{
    TBoxLines box(sourcePath);
    const std::size_t shown = std::min(result.Warnings.size(), kWarningsShown);
    for (std::size_t i = 0; i < shown; ++i) {
        const TDiagnostic& d = result.Warnings[i];
        box.Message("", "warning", d.Location, d.Text + " [-W" + InfoOf(d.Kind).Name + "]");
        box.Notes(d.Notes);
    }
    const std::size_t total = std::max(result.WarningCount, result.Warnings.size());
    if (total > shown) box.About("note", std::to_string(total - shown) + " more warnings not shown");
    if (!result.Compiled) {
        // A class path thousands of classes deep stays a line, as vantrelc shows it.
        std::string text = ShortenedClassPath(errorText);
        if (!result.ErrorReason.empty()) text += ": " + result.ErrorReason;
        box.Message("", "error", result.ErrorPlace.Location, text);
        box.Notes(result.ErrorNotes);
    }
    return box.Text;
}

TFaultReport FileFaultReport(const TFileError& error, std::string_view sourcePath)
{
    std::string text = error.what();
    if (!error.Reason.empty()) text += ": " + error.Reason;
    TBoxLines box(sourcePath);
    box.About("error", text);
    return {EscapeControlBytes(WithoutFolder(text, FolderOf(sourcePath))), box.Text};
}

TFaultReport RunFaultReport(std::string_view text, std::string_view sourcePath)
{
    TBoxLines box(sourcePath);
    box.About("error", text);
    return {EscapeControlBytes(WithoutFolder(std::string(text), FolderOf(sourcePath))), box.Text};
}

TFaultReport SelfTargetReport(std::string_view sourcePath)
{
    constexpr char kText[] = "its binarized config would replace the file itself";
    TBoxLines box(sourcePath);
    box.About("error", std::string(kText) + " (vantrelc -d turns a .bin back into text)");
    return {box.Place({}, false) + ": " + kText, box.Text};
}

std::string FittedStatus(std::string_view text, std::string_view tail, const std::function<bool(std::string_view)>& fits)
{
    std::string whole = std::string(text) + std::string(tail);
    if (fits(whole)) return whole;
    // No status line shows more than a few hundred characters: a longer text is cut first,
    // so that a class path of a megabyte is not measured again and again.
    constexpr std::size_t kLongest = 400;
    std::vector<std::size_t> cuts;  // the lengths that end between characters
    for (std::size_t n = 0; n <= std::min(text.size(), kLongest); ++n)
        if (StartsCharacter(text, n)) cuts.push_back(n);
    const auto shortened = [&](std::size_t n) {
        std::string_view kept = text.substr(0, n);
        while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
        return std::string(kept) + kEllipsis + std::string(tail);
    };
    // The widths grow with the length kept: the longest that fits is found by halving.
    std::size_t low = 0, high = cuts.size() - 1;
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (fits(shortened(cuts[mid])))
            low = mid;
        else
            high = mid - 1;
    }
    return shortened(cuts[low]);
}

} // namespace vantrel
