#include "Arguments.h"


namespace vantrelc {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

} // namespace

// Follows the system's reading of the line (the program name up to its blank or closing
// quote; then 2n backslashes and a quote: n backslashes and a quote that opens or closes;
// 2n+1 and a quote: n backslashes and a quotation mark in the argument) far enough to know
// where each quote stands.
std::wstring KeepTrailingBackslashes(std::wstring_view line)
{
    std::wstring out;
    out.reserve(line.size() + 8);
    std::size_t i = 0;
    if (i < line.size() && line[i] == L'"') {
        const std::size_t close = line.find(L'"', 1);
        i = close == std::wstring_view::npos ? line.size() : close + 1;
    }
    while (i < line.size() && !IsBlank(line[i])) ++i;
    out.append(line.substr(0, i));

    bool quoted = false;
    bool markInArgument = false;  // the current argument holds a quotation mark of its own
    while (i < line.size()) {
        const wchar_t c = line[i];
        if (IsBlank(c) && !quoted) {
            markInArgument = false;
            out += c;
            ++i;
            continue;
        }
        if (c != L'\\') {
            if (c == L'"') quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        std::size_t run = 0;
        while (i + run < line.size() && line[i + run] == L'\\') ++run;
        out.append(run, L'\\');
        i += run;
        if (i >= line.size() || line[i] != L'"') continue;
        if (run % 2 == 0) {
            quoted = !quoted;
        } else {
            const bool ends = i + 1 == line.size() || IsBlank(line[i + 1]);
            if (quoted && ends && !markInArgument) {
                out += L'\\';
                quoted = false;
            } else {
                markInArgument = true;
            }
        }
        out += L'"';
        ++i;
    }
    return out;
}

} // namespace vantrelc
