// The bookkeeping of one range's compile, for the parallel compile: the scanner fills it,
// the join reads it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantrel::detail {

// A compile of one range of the text, for the parallel compile: where its level left an
// enclosing body (a "}" of a class opened before the range) and which of its classes are
// still open where it stops. Offsets are into the range's own output.
struct TRangeClose {
    std::size_t At;       // the output so far, before the entries of the next level out
    std::uint32_t Count;  // packed count of the entries read at the level just left
};
struct TRangeOpen {
    std::size_t Slot;     // the count byte reserved for the class
    std::uint32_t Count;  // packed count of its entries so far
};
struct TRangeMarks {
    std::vector<TRangeClose> Closes;
    std::vector<TRangeOpen> Open;  // outermost first
    // Set when another range has failed: the result is not needed any more.
    const std::atomic<bool>* Abandoned = nullptr;
};

} // namespace vantrel::detail
