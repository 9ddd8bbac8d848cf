#include "ErrorReport.h"

#include "vantrel/compiler/FileIO.h"
#include "vantrel/compiler/Numbers.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace vantrelc {

namespace {

bool IsDelimiter(char c) { return std::string_view(" \t\r\n=[:{,;}/").find(c) != std::string_view::npos; }

// The bare token that starts at `at` of the line.
std::string_view TokenAt(std::string_view line, std::size_t at)
{
    std::size_t end = at;
    while (end < line.size() && !IsDelimiter(line[end])) ++end;
    return line.substr(at, end - at);
}

bool AllDigits(std::string_view s)
{
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (const char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The hints for the causes that a line shows plainly enough.
std::string Hints(std::string_view status, std::string_view line, std::size_t at, bool plain)
{
    std::string hints;
    auto hint = [&](std::string_view text) { hints += "hint: " + std::string(text) + "\n"; };
    const std::string_view token = TokenAt(line, at);
    std::size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
    if (status.find("byte-order mark") != std::string_view::npos)
        hint("the file begins with a UTF-8 byte-order mark (EF BB BF); save it as plain text without one");
    if (plain && first < line.size() && line[first] == '#' && !line.substr(first).starts_with("#define") )
        hint("#include, #ifdef and other directives are read only with preprocessing (leave out --plain)");
    if (plain && status.starts_with("Error on class") && line.substr(at).starts_with("/"))
        hint("in plain reading no comment may stand between a class header and its {; preprocessing "
             "(without --plain) removes it");
    if (plain && line.substr(at).starts_with("/*"))
        hint("block comments /* */ are read only with preprocessing (leave out --plain)");
    std::size_t before = at;
    while (before > 0 && (line[before - 1] == ' ' || line[before - 1] == '\t')) --before;
    const bool value = before > 0 && (line[before - 1] == '=' || line[before - 1] == ',' || line[before - 1] == '{');
    const bool badNumber = value && !token.empty() && !vantrel::ParseNumberToken(token).Ok;
    if (badNumber && AllDigits(token))
        hint("an integer must fit in 32 bits (-2147483648 to 2147483647); write a larger value as a float "
             "(with a .) or as a string in quotes");
    else if (badNumber && (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-' || token[0] == '.'))
        hint("a bare value that starts with a digit, - or . is read as a number; put a word such as " +
             Escaped(token) + " in quotes");
    // name = two words;  the second word is read as the next entry's name
    if (status.starts_with("Error on property ") && at > 0) {
        std::size_t k = at;
        while (k > 0 && (line[k - 1] == ' ' || line[k - 1] == '\t')) --k;
        std::size_t w = k;
        while (w > 0 && !IsDelimiter(line[w - 1])) --w;
        std::size_t e = w;
        while (e > 0 && (line[e - 1] == ' ' || line[e - 1] == '\t')) --e;
        std::size_t v = e;
        while (v > 0 && !IsDelimiter(line[v - 1])) --v;
        std::size_t q = v;
        while (q > 0 && (line[q - 1] == ' ' || line[q - 1] == '\t')) --q;
        if (w < k && v < e && q > 0 && line[q - 1] == '=')
            hint("a value of several words must be written in quotes, for example \"" +
                 Escaped(line.substr(v, k - v)) + "\"");
    }
    return hints;
}

} // namespace

std::string Escaped(std::string_view text) { return vantrel::EscapeControlBytes(text); }

std::string ShortenedClassPath(std::string_view status)
{
    // Each enclosing class adds " - " and its title; names hold no blanks, so the separators
    // are known.
    constexpr std::size_t kShownAtEachEnd = 5;
    std::vector<std::size_t> separators;
    for (std::size_t at = status.find(" - "); at != std::string_view::npos; at = status.find(" - ", at + 3))
        separators.push_back(at);
    if (separators.size() <= 2 * kShownAtEachEnd + 1) return std::string(status);
    return std::string(status.substr(0, separators[kShownAtEachEnd])) + " - ..." +
           std::string(status.substr(separators[separators.size() - kShownAtEachEnd]));
}

std::string ErrorLines(std::string_view status, const vantrel::TSourceLocation& where,
                       const std::string& topSource, const std::string& topDisplay)
{
    const std::string path = where.File.empty() || where.File == topSource ? topDisplay : where.File;
    std::string text = Escaped(path) + ':';
    if (where.Line > 0) text += std::to_string(where.Line) + ':' + std::to_string(where.Column) + ':';
    text += ' ';
    text += Escaped(ShortenedClassPath(status));
    for (const std::string& context : where.Context) {
        std::string line = context;
        // the top file under the name the user wrote
        const std::string marker = " " + topSource + ":";
        if (const std::size_t at = line.find(marker); at != std::string::npos)
            line.replace(at + 1, topSource.size(), topDisplay);
        text += "\n  " + Escaped(line);
    }
    return text;
}

std::string ReadSourceLine(const std::string& path, int line, bool& ok)
{
    ok = false;
    std::string bytes;
    try {
        bytes = vantrel::ReadWholeFile(path);
    } catch (const std::exception&) {
        return {};
    }
    int current = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
        if (current == line) {
            ok = true;
            return bytes.substr(start, i - start);
        }
        if (i < bytes.size() && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        ++current;
        start = i + 1;
    }
    return {};
}

std::string Snippet(std::string_view status, std::string_view lineText, int column, bool plain)
{
    const std::size_t at = column > 0 ? std::min<std::size_t>(static_cast<std::size_t>(column - 1), lineText.size()) : 0;
    // A tab shows as one blank so that the caret stands under its column.
    std::string shown, caret;
    for (std::size_t i = 0; i < lineText.size(); ++i) {
        const std::string piece = lineText[i] == '\t' ? std::string(" ") : Escaped(lineText.substr(i, 1));
        if (i < at) caret.append(piece.size(), ' ');
        shown += piece;
    }
    return "  " + shown + "\n  " + caret + "^\n" + Hints(status, lineText, at, plain);
}

} // namespace vantrelc
