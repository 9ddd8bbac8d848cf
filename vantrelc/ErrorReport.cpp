#include "ErrorReport.h"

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

// The line with a caret under the column; a TAB shows as one blank so that the caret
// stands under its character.
std::string Snippet(std::string_view line, int column)
{
    const std::size_t at = column > 0 ? std::min<std::size_t>(static_cast<std::size_t>(column - 1), line.size()) : 0;
    std::string shown, caret;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::string piece = line[i] == '\t' ? std::string(" ") : Escaped(line.substr(i, 1));
        if (i < at) caret.append(piece.size(), ' ');
        shown += piece;
    }
    return "  " + shown + "\n  " + caret + "^\n";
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

bool TReport::LineOf(const vantrel::TSourceLocation& where, std::string& line)
{
    const std::string path = where.File.empty() ? topSource_ : where.File;
    if (path != cachedPath_) {
        cachedPath_ = path;
        cachedBytes_.clear();
        lineStarts_.assign(1, 0);
        try {
            cachedBytes_ = vantrel::ReadWholeFile(path);
            cachedOk_ = true;
        } catch (const std::exception&) {
            cachedOk_ = false;
        }
        // A line ends at CR, LF or CR LF, as the run reads it.
        for (std::size_t i = 0; i < cachedBytes_.size(); ++i) {
            const char c = cachedBytes_[i];
            if (c != '\r' && c != '\n') continue;
            if (c == '\r' && i + 1 < cachedBytes_.size() && cachedBytes_[i + 1] == '\n') ++i;
            lineStarts_.push_back(i + 1);
        }
    }
    if (!cachedOk_ || where.Line < 1 || static_cast<std::size_t>(where.Line) > lineStarts_.size()) return false;
    const std::size_t start = lineStarts_[static_cast<std::size_t>(where.Line - 1)];
    std::size_t end = start;
    while (end < cachedBytes_.size() && cachedBytes_[end] != '\r' && cachedBytes_[end] != '\n') ++end;
    line = cachedBytes_.substr(start, end - start);
    return true;
}

// One diagnostic line with its chain of includes, its source line, and the notes its
// place needs (the use of the macro whose body holds it).
std::string TReport::Diagnostic(TSeverity severity, const vantrel::TSourceLocation& where, std::string_view text)
{
    std::string out = PathOf(where) + ':';
    if (where.Line > 0) out += std::to_string(where.Line) + ':' + std::to_string(where.Column) + ':';
    out += ' ' + Tag(severity, showing_.Colour) + ' ';
    out += Escaped(text);
    out += '\n';
    for (const std::string& context : where.Context) {
        std::string line = context;
        // the top file under the name the user wrote
        const std::string marker = " " + topSource_ + ":";
        if (const std::size_t at = line.find(marker); at != std::string::npos)
            line.replace(at + 1, topSource_.size(), topDisplay_);
        out += "  " + Escaped(line) + '\n';
    }
    std::string line;
    if (showing_.Snippets && where.Line > 0 && LineOf(where, line)) out += Snippet(line, where.Column);
    for (const vantrel::TNote& note : where.Notes) out += Diagnostic(TSeverity::Note, note.Location, note.Text);
    return out;
}

std::string TReport::Error(std::string_view status, std::string_view reason, const vantrel::TSourceLocation& where,
                           const std::vector<vantrel::TNote>& notes)
{
    std::string out = Diagnostic(TSeverity::Error, where, ErrorText(ShortenedClassPath(status), reason));
    std::string line;
    if (showing_.Plain && where.Line > 0 && LineOf(where, line)) {
        const std::size_t at = where.Column > 0 ? static_cast<std::size_t>(where.Column - 1) : 0;
        for (const std::string& hint : PlainHints(status, line, at)) {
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
    return Escaped(topDisplay_) + ": " + Tag(severity, showing_.Colour) + " " + Escaped(text) + "\n";
}

} // namespace vantrelc
