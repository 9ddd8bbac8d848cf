// One range's output made part of the whole: its name references renumbered from the
// range's own table to the whole text's. Internal to the parallel compile.
#pragma once

#include "Scanner.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vantrel::detail {

// A local reference's new number; with kKeepText its inline string stays (the string is
// new to the whole text there), without it the string was met in an earlier range.
inline constexpr std::uint32_t kKeepText = 0x80000000u;

struct TRewritten {
    // Room is made for the longest the bytes can grow to, and only what is written is
    // touched.
    std::unique_ptr<std::uint8_t[]> Bytes;
    std::size_t Size = 0;
    std::vector<std::size_t> Closes;     // TRangeMarks::Closes' offsets in Bytes
    std::vector<std::size_t> OpenSlots;  // TRangeMarks::Open's slots in Bytes
    // With names asked for: the new references of the entry names read directly in each
    // piece of a class the range shares with others, in reading order: the pieces of its
    // own level (one per close, then the last), then the open classes, outermost first.
    std::vector<std::vector<std::uint32_t>> PieceNames;
    bool Ok = false;  // false: the bytes do not walk as the marks say
};

// Walks the entries of a range's output (every level of the range, lastCount entries on
// the last) and writes them again with the references of map (indexed by the local
// reference, 1-based).
TRewritten RewriteRange(const TByty& in, const TRangeMarks& marks, std::uint32_t lastCount,
                        const std::vector<std::uint32_t>& map, bool names);

} // namespace vantrel::detail
