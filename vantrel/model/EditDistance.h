// How far apart two names are in edits: for "did you mean" notes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace vantrel::model {

// Letters compared regardless of case.
inline bool Same(char x, char y)
{
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return fold(x) == fold(y);
}

// Levenshtein (letter case not counting) with a swap of two neighbours as one edit, on three rows. Names longer than
// kLongest are as far apart as their length says: a note on one would not help.
inline constexpr std::size_t kLongest = 127;
inline std::size_t EditDistance(std::string_view a, std::string_view b)
{
    if (a.size() > kLongest || b.size() > kLongest) return std::max(a.size(), b.size());
    std::array<std::size_t, kLongest + 1> before{}, row{}, next{};
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        next[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (Same(a[i - 1], b[j - 1]) ? 0 : 1)});
            if (i > 1 && j > 1 && Same(a[i - 1], b[j - 2]) && Same(a[i - 2], b[j - 1])) next[j] = std::min(next[j], before[j - 2] + 1);
        }
        std::swap(before, row);
        std::swap(row, next);
    }
    return row[b.size()];
}

} // namespace vantrel::model
