#include "ErrorReport.h"

#include "SourceLine.h"

#include "vantrel/support/FileIO.h"

#include <algorithm>
#include <utility>
#include <cctype>
#include <cstdint>
#include <vector>

namespace vantrelc {

namespace {

// Select Graphic Rendition: bold and a colour, and back to normal.
constexpr char kBoldRed[] = "\x1b[1;31m";
constexpr char kBoldMagenta[] = "\x1b[1;35m";
constexpr char kBoldCyan[] = "\x1b[1;36m";
constexpr char kReset[] = "\x1b[0m";

// What the line of a fault shows plainly enough in a plain reading: what only the
// preprocessing stage reads.
std::vector<std::string> PlainHints(std::string_view status, std::string_view line, std::size_t at)
{
    std::vector<std::string> hints;
    std::size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
    if (first < line.size() && line[first] == '#' && !line.substr(first).starts_with("#define"))
        hints.emplace_back("#include, #ifdef and other directives are read only with preprocessing (leave out --plain)");
    if (status.starts_with("Error on class") && at < line.size() && line[at] == '/')
        hints.emplace_back("preprocessing (without --plain) removes a comment between a class header and its {");
    if (line.substr(std::min(at, line.size())).starts_with("/*"))
        hints.emplace_back("block comments /* */ are read only with preprocessing (leave out --plain)");
    return hints;
}

} // namespace

std::string Escaped(std::string_view text) { return vantrel::EscapeControlBytes(text); }

std::string Tag(TSeverity severity, bool colour)
{
    const char* word = severity == TSeverity::Error ? "error:" : severity == TSeverity::Warning ? "warning:" : "note:";
    if (!colour) return word;
    const char* sgr = severity == TSeverity::Error ? kBoldRed : severity == TSeverity::Warning ? kBoldMagenta : kBoldCyan;
    return std::string(sgr) + word + kReset;
}

std::string ErrorText(std::string_view status, std::string_view reason)
{
    std::string text(status);
    if (!reason.empty()) {
        text += ": ";
        text += reason;
    }
    return text;
}

TReport::TReport(const TShowing& showing, std::string topSource, std::string topDisplay)
    : showing_(showing), topSource_(std::move(topSource)), topDisplay_(std::move(topDisplay))
{
}

std::string TReport::PathOf(const vantrel::TSourceLocation& where) const
{
    return Escaped(where.File.empty() || where.File == topSource_ ? topDisplay_ : where.File);
}

bool TReport::LineOf(const vantrel::TSourceLocation& where, TSourceLine& line)
{
    const std::string& path = where.File.empty() ? topSource_ : where.File;
    if (path != cachedPath_) {
        cachedPath_ = path;
        cachedBytes_ = std::string();
        try {
            cachedBytes_ = vantrel::ReadWholeFile(path);
            cachedOk_ = true;
        } catch (const std::exception&) {  // out of memory included: the message goes without
            cachedOk_ = false;
        }
        lines_ = vantrel::TLineFinder(cachedBytes_);
    }
    if (!cachedOk_ || where.Line < 1) return false;
    const std::optional<TSourceLine> found = lines_.Line(static_cast<std::size_t>(where.Line));
    if (!found) return false;
    line = *found;
    return true;
}

// One diagnostic line with its chain of includes, its source line, and the notes its
// place needs (the use of the macro whose body holds it).
std::string TReport::Diagnostic(TSeverity severity, const vantrel::TSourceLocation& where, std::string_view text)
{
    TSourceLine line;
    const bool lineRead = where.Line > 0 && LineOf(where, line);
    std::string out = PathOf(where) + ':';
    if (where.Line > 0)
        out += std::to_string(where.Line) + ':' +
               std::to_string(lineRead ? CharacterColumn(line, where.Column) : where.Column) + ':';
    out += ' ' + Tag(severity, showing_.Colour) + ' ';
    out += Escaped(BoundedText(text));
    out += '\n';
    for (const std::string& context : where.Context) {
        std::string line = context;
        // the top file under the name the user wrote
        const std::string marker = " " + topSource_ + ":";
        if (const std::size_t at = line.find(marker); at != std::string::npos)
            line.replace(at + 1, topSource_.size(), topDisplay_);
        out += "  " + Escaped(line) + '\n';
    }
    if (showing_.Snippets && lineRead) out += Snippet(line, where.Column);
    for (const vantrel::TNote& note : where.Notes) out += Diagnostic(TSeverity::Note, note.Location, note.Text);
    return out;
}

std::string TReport::Error(std::string_view status, std::string_view reason, const vantrel::TSourceLocation& where,
                           const std::vector<vantrel::TNote>& notes)
{
    std::string out = Diagnostic(TSeverity::Error, where, ErrorText(ShortenedClassPath(status), reason));
    TSourceLine line;
    if (showing_.Plain && where.Line > 0 && LineOf(where, line)) {
        const std::size_t at = where.Column > 0 ? static_cast<std::size_t>(where.Column - 1) : 0;
        for (const std::string& hint : PlainHints(status, line.Text, at)) {
            vantrel::TSourceLocation bare = where;
            bare.Context.clear();
            bare.Notes.clear();
            const bool snippets = std::exchange(showing_.Snippets, false);
            out += Diagnostic(TSeverity::Note, bare, hint);
            showing_.Snippets = snippets;
        }
    }
    for (const vantrel::TNote& note : notes) out += Diagnostic(TSeverity::Note, note.Location, note.Text);
    return out;
}

std::string TReport::Warning(const vantrel::TDiagnostic& warning)
{
    // A kind taken as an error says so, as compilers do.
    std::string out = Diagnostic(warning.AsError ? TSeverity::Error : TSeverity::Warning, warning.Location,
                                 warning.Text + (warning.AsError ? " [-Werror=" : " [-W") + vantrel::InfoOf(warning.Kind).Name + "]");
    for (const vantrel::TNote& note : warning.Notes) out += Diagnostic(TSeverity::Note, note.Location, note.Text);
    return out;
}

std::string TReport::About(TSeverity severity, std::string_view text) const
{
    return Escaped(topDisplay_) + ": " + Tag(severity, showing_.Colour) + " " + Escaped(BoundedText(text)) + "\n";
}

} // namespace vantrelc
