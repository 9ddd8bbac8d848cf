// The letter case the source language ignores: in its keywords (class, #define) and in the
// extension of a source file. ASCII only, header-only, so that the preprocessing stage and
// the decompiler read keywords exactly as the compiler does.
#pragma once

#include <string_view>

namespace vantrel {

// s is `upper` (given in capitals) with any of its ASCII letters in either case.
inline bool EqualsUpper(std::string_view s, std::string_view upper)
{
    if (s.size() != upper.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

// a and b alike but for the letter case of their ASCII letters (names on Windows, the
// settings file's sections and keys).
inline bool EqualsAsciiCaseless(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The same for the bytes of text at `at` (at <= text.size()), which may go on after them.
inline bool StartsWithUpper(std::string_view text, std::size_t at, std::string_view upper)
{
    return text.size() - at >= upper.size() && EqualsUpper(text.substr(at, upper.size()), upper);
}

} // namespace vantrel
