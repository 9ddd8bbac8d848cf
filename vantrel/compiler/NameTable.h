// The shared-string table of one run: every class, property and array name and every
// string value is stored once and referred to by its 1-based position.
#pragma once

#include "ConversionHost.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct TInterned {
    std::uint32_t Ref;  // packed reference (1-based position)
    bool FirstUse;      // the string was appended by this call
};

// An ordered list of distinct byte strings with a hashed index. The references are
// exactly those of a linear scan from the start: positions never change. The table keeps
// its own compact copy of every string, so lookups stay in cache however large the source.
class TNameTable {
public:
    TNameTable();

    // 0-based index of the entry equal to s, or -1.
    std::int32_t FindName(std::string_view s) const;
    // Looks s up and appends it when absent.
    TInterned InternName(std::string_view s);
    // InternName, then the packed reference, then on first use the bytes and a zero.
    void AppendNameRef(TByty& buffer, std::string_view s);

    // Removes the newest entries until `size` are left, as if they had never been added
    // (lenient reading takes back what it read wrongly). Costs time in proportion to the
    // entries removed, not to the table.
    void TakeBack(std::size_t size);

    std::size_t size() const { return starts_.size() - 1; }
    // Valid until the next string is appended.
    std::string_view operator[](std::size_t i) const
    {
        return {chars_.data() + starts_[i], static_cast<std::size_t>(starts_[i + 1] - starts_[i])};
    }
    // Empties the table, its index sized for a source of about `textBytes`: a table that
    // never grows spends no time moving entries and stays where the cache already has it.
    void Clear(std::size_t textBytes = 0);

private:
    // A slot gives the position by itself: a lookup's answer does not wait for the reads of
    // the stored string, which only confirm it.
    struct Slot {
        std::uint32_t Hash;
        std::uint32_t Position;  // 1-based; 0 = free
    };
    bool Holds(std::uint32_t position, std::string_view s) const;
    std::uint32_t Lookup(std::string_view s, std::uint32_t h, std::uint32_t& slot) const;
    TInterned Append(std::string_view s, std::uint32_t h, std::uint32_t slot);
    void Grow();
    void RemoveSlot(std::uint32_t i);

    std::vector<std::uint32_t> starts_;  // by position, into chars_, and the end
    std::vector<Slot> slots_;            // open addressing with linear probing
    std::uint32_t mask_ = 0;
    std::vector<char> chars_;            // the strings one after the other, in the order of their positions
};

std::uint32_t HashBytes(std::string_view s);

} // namespace vantrel
