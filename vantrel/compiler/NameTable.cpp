#include "NameTable.h"

#include "CompactInt.h"

#include <cstring>

namespace vantrel {

std::uint32_t HashBytes(std::string_view s)
{
    // Word-at-a-time multiply-xor: names are short, so the tail load dominates.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    const char* p = s.data();
    std::size_t n = s.size();
    while (n >= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
        p += 8;
        n -= 8;
    }
    if (n) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, n);
        h = (h ^ v) * 0xC4CEB9FE1A85EC53ull;
    }
    h ^= h >> 29;
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint32_t>(h >> 32);
}

TNameTable::TNameTable() { Clear(); }

void TNameTable::Clear()
{
    entries_.clear();
    copies_.clear();
    slots_.assign(1024, 0);
    mask_ = 1023;
}

std::int32_t TNameTable::FindName(std::string_view s) const
{
    const std::uint32_t h = HashBytes(s);
    for (std::uint32_t i = h & mask_;; i = (i + 1) & mask_) {
        const std::int32_t slot = slots_[i];
        if (slot == 0) return -1;
        const Entry& e = entries_[slot - 1];
        if (e.hash == h && e.text == s) return slot - 1;
    }
}

std::string_view TNameTable::Keep(std::string_view s)
{
    auto copy = std::make_unique<char[]>(s.size() + 1);
    if (!s.empty()) std::memcpy(copy.get(), s.data(), s.size());
    std::string_view kept(copy.get(), s.size());
    copies_.push_back(std::move(copy));
    return kept;
}

void TNameTable::Grow()
{
    const std::uint32_t size = (mask_ + 1) * 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        std::uint32_t i = entries_[k].hash & mask_;
        while (slots_[i] != 0) i = (i + 1) & mask_;
        slots_[i] = static_cast<std::int32_t>(k + 1);
    }
}

TInterned TNameTable::InternName(std::string_view s, bool keepCopy)
{
    const std::uint32_t h = HashBytes(s);
    std::uint32_t i = h & mask_;
    for (;; i = (i + 1) & mask_) {
        const std::int32_t slot = slots_[i];
        if (slot == 0) break;
        const Entry& e = entries_[slot - 1];
        if (e.hash == h && e.text == s)
            return {PackIndex(static_cast<std::uint32_t>(slot)), false};
    }
    entries_.push_back({keepCopy ? Keep(s) : s, h});
    const auto position = static_cast<std::uint32_t>(entries_.size());
    slots_[i] = static_cast<std::int32_t>(position);
    if (entries_.size() * 2 > mask_) Grow();  // keep the load below one half
    return {PackIndex(position), true};
}

void TNameTable::AppendNameRef(TByty& buffer, std::string_view s, bool keepCopy)
{
    const TInterned r = InternName(s, keepCopy);
    AppendCompact(buffer, r.Ref);
    if (r.FirstUse) {
        buffer.insert(buffer.end(), s.begin(), s.end());
        buffer.push_back(0);
    }
}

} // namespace vantrel
