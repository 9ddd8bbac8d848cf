// How the bytes of a file become the text the compiler reads: the rules the conversion run
// applies to its source and the preprocessing stage to every included file. Header-only,
// so that both read files alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

inline constexpr char kZeroByteError[] = "Error on zero byte: the file is no plain text (UTF-16 or binary?)";
inline constexpr char kByteOrderMarkError[] = "Error on byte-order mark: save the file without it";
inline constexpr char kZeroByteReason[] =
    "a zero byte with more text after it: save the file as plain 8-bit text (not UTF-16)";
inline constexpr char kByteOrderMarkReason[] =
    "the file begins with a UTF-8 byte-order mark (EF BB BF), which would become part of the first name";

// Zero bytes only from `at` on: the padding some tools leave, which ends the text. Any
// other byte after a zero byte makes the file no plain text.
inline bool OnlyZerosFrom(std::string_view s, std::size_t at)
{
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(at), s.end(), [](char c) { return c == 0; });
}

// A line ends at CR, LF or CR LF; every line is joined again with CR LF.
inline std::string JoinWithCrLf(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 16 + 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Leading and trailing bytes of 0x20 or less are no part of the text: [begin, end) is.
inline void TrimBlanks(std::string_view s, std::size_t& begin, std::size_t& end)
{
    begin = 0;
    end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= 0x20) --end;
}

// A UTF-8 byte-order mark would silently become part of the first name; the game would
// not find that class or property, so such a file is refused with a clear text.
inline bool StartsWithByteOrderMark(std::string_view text) { return text.starts_with("\xEF\xBB\xBF"); }

} // namespace vantrel
