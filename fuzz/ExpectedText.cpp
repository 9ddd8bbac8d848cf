#include "ExpectedText.h"

namespace vantrel::fuzz {
namespace {

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Calls line(text) for each line, ended by CR, LF or CR LF; a last line needs no end.
template <class F>
void ForEachLine(std::string_view b, F line)
{
    std::size_t i = 0;
    while (i < b.size()) {
        std::size_t start = i;
        while (i < b.size() && b[i] != '\r' && b[i] != '\n') ++i;
        line(b.substr(start, i - start), i < b.size());
        if (i < b.size() && b[i] == '\r') ++i;
        if (i < b.size() && b[i] == '\n') ++i;
    }
}

} // namespace

TExpectedText ExpectedSourceText(std::string_view bytes)
{
    TExpectedText result;
    std::size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos) {
        if (bytes.find_first_not_of('\0', zero) != std::string_view::npos) {
            result.Refused = true;
            return result;
        }
        bytes = bytes.substr(0, zero);
    }
    ForEachLine(bytes, [&](std::string_view line, bool) {
        result.Text.append(line);
        result.Text.append("\r\n");
    });
    std::string& t = result.Text;
    std::size_t first = 0;
    while (first < t.size() && IsTrimmed(t[first])) ++first;
    std::size_t last = t.size();
    while (last > first && IsTrimmed(t[last - 1])) --last;
    t = t.substr(first, last - first);
    result.Refused = t.starts_with("\xEF\xBB\xBF");
    return result;
}

std::string WithLineEnds(std::string_view bytes, std::string_view lineEnd)
{
    std::string out;
    ForEachLine(bytes, [&](std::string_view line, bool ended) {
        out.append(line);
        if (ended) out.append(lineEnd);
    });
    return out;
}

} // namespace vantrel::fuzz
