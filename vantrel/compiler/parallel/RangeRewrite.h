// One range's output made part of the whole: its name references renumbered from the
// range's own table to the whole text's. Internal to the parallel compile.
#pragma once

#include "vantrel/compiler/Scanner.h"

#include <cstdint>
#include <vector>

namespace vantrel::detail {

// A local reference's new number; with kKeepText its inline string stays (the string is
// new to the whole text there), without it the string was met in an earlier range.
inline constexpr std::uint32_t kKeepText = 0x80000000u;

struct TRewritten {
    const std::uint8_t* Bytes = nullptr;  // in the room given
    std::size_t Size = 0;
    std::vector<std::size_t> Closes;     // TRangeMarks::Closes' offsets in Bytes
    std::vector<std::size_t> OpenSlots;  // TRangeMarks::Open's slots in Bytes
    // With names asked for: the new references of the entry names read directly in each
    // piece of a class the range shares with others, in reading order: the pieces of its
    // own level (one per close, then the last), then the open classes, outermost first.
    std::vector<std::vector<std::uint32_t>> PieceNames;
    bool Ok = false;  // false: the bytes do not walk as the marks say
};

// The most bytes a range's output of `size` bytes can grow to: a one-byte reference becomes
// at most two, and each follows at least one other byte.
inline std::size_t RewriteRoom(std::size_t size) { return size + size / 2 + 16; }

// Walks the entries of a range's output (every level of the range, lastCount entries on
// the last) and writes them again into room (RewriteRoom bytes) with the references of map
// (indexed by the local reference, 1-based).
TRewritten RewriteRange(const TByty& in, const TRangeMarks& marks, std::uint32_t lastCount,
                        const std::vector<std::uint32_t>& map, bool names, std::uint8_t* room);

} // namespace vantrel::detail
