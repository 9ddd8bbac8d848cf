// The shared-string table of one run: every class, property and array name and every
// string value is stored once and referred to by its 1-based position.
#pragma once

#include "ConversionHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct TInterned {
    std::uint32_t Ref;  // packed reference (1-based position)
    bool FirstUse;      // the string was appended by this call
};

// An ordered list of distinct byte strings with a hashed index. The references are
// exactly those of a linear scan from the start: positions never change.
class TNameTable {
public:
    TNameTable();

    // 0-based index of the entry equal to s, or -1.
    std::int32_t FindName(std::string_view s) const;
    // Looks s up and appends it when absent. The view must stay valid until Clear(),
    // unless keepCopy is set (strings that exist only in a temporary buffer).
    TInterned InternName(std::string_view s, bool keepCopy = false);
    // InternName, then the packed reference, then on first use the bytes and a zero.
    void AppendNameRef(TByty& buffer, std::string_view s, bool keepCopy = false);

    std::size_t size() const { return entries_.size(); }
    std::string_view operator[](std::size_t i) const { return entries_[i].text; }
    void Clear();

private:
    struct Entry {
        std::string_view text;
        std::uint32_t hash;
    };
    std::string_view Keep(std::string_view s);
    void Grow();

    std::vector<Entry> entries_;
    std::vector<std::int32_t> slots_;  // open addressing: entry index + 1, 0 = free
    std::uint32_t mask_ = 0;
    std::vector<std::unique_ptr<char[]>> copies_;
};

std::uint32_t HashBytes(std::string_view s);

} // namespace vantrel
