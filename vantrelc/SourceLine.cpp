#include "SourceLine.h"

#include "vantrel/text/Diagnostics.h"
#include "vantrel/support/Utf8.h"

#include <algorithm>

namespace vantrelc {

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";  // U+2026, one column wide

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// text cut to at most n bytes, not inside a UTF-8 sequence
std::string_view CutAt(std::string_view text, std::size_t n)
{
    if (text.size() <= n) return text;
    while (n > 0 && IsContinuation(text[n])) --n;
    return text.substr(0, n);
}

std::size_t NextUnit(const TSourceLine& line, std::size_t i)
{
    if (line.Ascii || !line.Utf8) return i + 1;
    return i + std::max<std::size_t>(1, vantrel::Utf8SequenceAt(line.Text, i));
}

std::size_t PreviousUnit(const TSourceLine& line, std::size_t i)
{
    --i;
    if (!line.Ascii && line.Utf8)
        while (i > 0 && IsContinuation(line.Text[i])) --i;
    return i;
}

// A piece of the line as the snippet shows it: a TAB as one blank, so that the caret
// stands under its character, and nothing that drives the terminal.
std::string Shown(std::string_view piece)
{
    std::string blanks(piece);
    std::replace(blanks.begin(), blanks.end(), '\t', ' ');
    return vantrel::EscapeControlBytes(blanks);
}

std::size_t Width(std::string_view shown, bool utf8)
{
    if (!utf8) return shown.size();
    return static_cast<std::size_t>(std::count_if(shown.begin(), shown.end(), [](char c) { return !IsContinuation(c); }));
}

} // namespace

std::string Snippet(const TSourceLine& line, std::int32_t byteColumn)
{
    const std::string_view text = line.Text;
    const std::size_t at = byteColumn > 0 ? std::min<std::size_t>(static_cast<std::size_t>(byteColumn - 1), text.size()) : 0;
    // The window: up to kSnippetBeforeCaret characters before the caret, the rest after;
    // what the line lacks on one side goes to the other.
    std::size_t begin = at, end = at, units = 0;
    while (begin > 0 && units < kSnippetBeforeCaret) begin = PreviousUnit(line, begin), ++units;
    while (end < text.size() && units < kSnippetWidth) end = NextUnit(line, end), ++units;
    while (begin > 0 && units < kSnippetWidth) begin = PreviousUnit(line, begin), ++units;
    const bool cutBefore = begin > 0, cutAfter = end < text.size();
    // The window is escaped as one piece: in a line that is no UTF-8 the caret may stand
    // between two bytes that together are a control.
    std::string out = "  ";
    if (cutBefore) out += kEllipsis;
    out += Shown(text.substr(begin, end - begin));
    if (cutAfter) out += kEllipsis;
    out += "\n  ";
    out.append(Width(Shown(text.substr(begin, at - begin)), line.Utf8) + (cutBefore ? 1 : 0), ' ');
    out += "^\n";
    return out;
}

std::string BoundedText(std::string_view text)
{
    constexpr std::size_t kLongestWord = 400, kWordShown = 300, kLongest = 4000;
    if (text.size() <= kLongestWord) return std::string(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size() && out.size() <= kLongest) {
        const std::size_t blank = std::min(text.find(' ', i), text.size());
        const std::string_view word = text.substr(i, blank - i);
        if (word.size() > kLongestWord) {
            out += CutAt(word, kWordShown);
            out += kEllipsis;
        } else {
            out += word;
        }
        if (blank < text.size()) out += ' ';
        i = blank + 1;
    }
    if (out.size() > kLongest || i < text.size()) {
        out.resize(CutAt(out, kLongest).size());
        out += kEllipsis;
    }
    return out;
}

} // namespace vantrelc
