// The character classes of the source text: which bytes are blanks, which end a bare token,
// which start a number. Header-only; the scanner and the structural index read them.
#pragma once

#include <array>
#include <cstdint>

namespace vantrel::detail {

enum : std::uint8_t {
    kBlank = 1,      // TAB LF CR space: skipped between tokens
    kDelimiter = 2,  // ends a bare token
    kNumberStart = 4, // a digit, '-' or '.': the value is a number
    kSkipStart = 8    // a blank or '/': skipping between tokens has work to do
};

constexpr std::array<std::uint8_t, 256> MakeCharClasses()
{
    std::array<std::uint8_t, 256> t{};
    for (unsigned char c : {'\t', '\n', '\r', ' '}) t[c] |= kBlank | kDelimiter | kSkipStart;
    t['/'] |= kSkipStart;
    for (unsigned char c : {'=', '[', ':', '{', ',', ';', '}', '/'}) t[c] |= kDelimiter;
    for (unsigned char c = '0'; c <= '9'; ++c) t[c] |= kNumberStart;
    t['-'] |= kNumberStart;
    t['.'] |= kNumberStart;
    return t;
}
inline constexpr std::array<std::uint8_t, 256> kCharClass = MakeCharClasses();

} // namespace vantrel::detail
