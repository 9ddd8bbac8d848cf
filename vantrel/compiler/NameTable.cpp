#include "NameTable.h"

#include "CompactInt.h"

#include <cstring>

namespace vantrel {

namespace {

std::uint64_t Load64(const char* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

std::uint64_t Load32(const char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// One word into the hash: a multiplication carries every bit upwards, the shift brings the
// high half back down.
inline std::uint64_t Spread(std::uint64_t x, std::uint64_t k)
{
    x *= k;
    return x ^ (x >> 32);
}

// Fixed-size, possibly overlapping loads, each word spread on its own so that the
// multiplications run side by side: names are short and no byte-wise tail loop or library
// call is needed.
inline std::uint32_t Hash(std::string_view s)
{
    const char* p = s.data();
    const std::size_t n = s.size();
    std::uint64_t a = 0, b = 0, h = 0xA0761D6478BD642Full ^ n;
    if (n >= 8) {
        std::size_t i = 0;
        for (; i + 16 < n; i += 16)
            h = (h ^ Spread(Load64(p + i) ^ 0x8EBC6AF09C88C6E3ull, 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full +
                Spread(Load64(p + i + 8) ^ 0x589965CC75374CC3ull, 0xD6E8FEB86659FD93ull);
        a = Load64(p + (n - i > 8 ? i : n - 8));
        b = Load64(p + n - 8);
    } else if (n >= 4) {
        a = Load32(p);
        b = Load32(p + n - 4);
    } else if (n > 0) {
        a = (std::uint64_t{static_cast<unsigned char>(p[0])} << 16) |
            (std::uint64_t{static_cast<unsigned char>(p[n >> 1])} << 8) | static_cast<unsigned char>(p[n - 1]);
    }
    h ^= Spread(a ^ 0xE7037ED1A0B428DBull, 0x9E3779B97F4A7C15ull) ^ Spread(b ^ 0x1D8E4E27C47D124Full, 0xD6E8FEB86659FD93ull);
    return static_cast<std::uint32_t>((h * 0x94D049BB133111EBull) >> 32);
}

// n bytes at x and y alike; the short cases in two overlapping loads a side.
inline bool SameBytes(const char* x, const char* y, std::size_t n)
{
    if (n >= 8) {
        if (n > 32) return std::memcmp(x, y, n) == 0;
        const std::uint64_t ends = (Load64(x) ^ Load64(y)) | (Load64(x + n - 8) ^ Load64(y + n - 8));
        if (n <= 16) return ends == 0;
        return (ends | (Load64(x + 8) ^ Load64(y + 8)) | (Load64(x + n - 16) ^ Load64(y + n - 16))) == 0;
    }
    if (n >= 4) return Load32(x) == Load32(y) && Load32(x + n - 4) == Load32(y + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

} // namespace

std::uint32_t HashBytes(std::string_view s) { return Hash(s); }

TNameTable::TNameTable() { Clear(); }

// Real configs hold about one distinct string per 120 bytes: one slot per 90 bytes keeps the
// load of such a text below three quarters, so it never grows, and the index no larger than
// it would grow to. The format's 32767 strings fit in the largest index at half load.
void TNameTable::Clear(std::size_t textBytes)
{
    starts_.assign(1, 0);
    chars_.clear();
    std::uint32_t size = 1024;
    while (size < 65536 && size < textBytes / 90) size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
}

inline bool TNameTable::Holds(std::uint32_t position, std::string_view s) const
{
    const std::uint32_t start = starts_[position - 1];
    return starts_[position] - start == s.size() && SameBytes(chars_.data() + start, s.data(), s.size());
}

// The 1-based position of s, or 0 with `slot` at the free slot where it belongs.
inline std::uint32_t TNameTable::Lookup(std::string_view s, std::uint32_t h, std::uint32_t& slot) const
{
    for (std::uint32_t i = h & mask_;; i = (i + 1) & mask_) {
        const Slot here = slots_[i];
        if (here.Position == 0) {
            slot = i;
            return 0;
        }
        if (here.Hash == h && Holds(here.Position, s)) return here.Position;
    }
}

std::int32_t TNameTable::FindName(std::string_view s) const
{
    std::uint32_t slot = 0;
    return static_cast<std::int32_t>(Lookup(s, Hash(s), slot)) - 1;
}

// The entries go back in the order of their positions, as they came: then no probe of an
// entry passes the slot of a newer one.
void TNameTable::Grow()
{
    const std::uint32_t size = (mask_ + 1) * 2;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    std::vector<std::uint32_t> hashes(this->size());
    for (const Slot& slot : old)
        if (slot.Position != 0) hashes[slot.Position - 1] = slot.Hash;
    for (std::uint32_t k = 0; k < hashes.size(); ++k) {
        std::uint32_t i = hashes[k] & mask_;
        while (slots_[i].Position != 0) i = (i + 1) & mask_;
        slots_[i] = {hashes[k], k + 1};
    }
}

// The hit, by far the most common case, stays small; appending is a call of its own.
TInterned TNameTable::InternName(std::string_view s)
{
    const std::uint32_t h = Hash(s);
    for (std::uint32_t i = h & mask_;; i = (i + 1) & mask_) {
        const Slot here = slots_[i];
        if (here.Hash == h && here.Position != 0) {
            if (Holds(here.Position, s)) return {PackIndex(here.Position), false};
        } else if (here.Position == 0) {
            return Append(s, h, i);
        }
    }
}

TInterned TNameTable::Append(std::string_view s, std::uint32_t h, std::uint32_t slot)
{
    const auto position = static_cast<std::uint32_t>(size() + 1);
    chars_.insert(chars_.end(), s.begin(), s.end());
    starts_.push_back(static_cast<std::uint32_t>(chars_.size()));
    slots_[slot] = {h, position};
    if (size() * 4 > static_cast<std::size_t>(mask_) * 3) Grow();  // load below three quarters
    return {PackIndex(position), true};
}

// Backward-shift deletion: every later slot of the cluster that may sit nearer its home
// moves into the gap, so no probe sequence is cut and no tombstone is needed.
void TNameTable::RemoveSlot(std::uint32_t i)
{
    std::uint32_t gap = i;
    for (std::uint32_t j = (i + 1) & mask_; slots_[j].Position != 0; j = (j + 1) & mask_) {
        const std::uint32_t home = slots_[j].Hash & mask_;
        // The entry may move back unless its home lies cyclically in (gap, j].
        if (((j - home) & mask_) >= ((j - gap) & mask_)) {
            slots_[gap] = slots_[j];
            gap = j;
        }
    }
    slots_[gap] = Slot{};
}

void TNameTable::TakeBack(std::size_t size)
{
    while (this->size() > size) {
        const auto position = static_cast<std::uint32_t>(this->size());
        std::uint32_t i = Hash((*this)[position - 1]) & mask_;
        while (slots_[i].Position != position) i = (i + 1) & mask_;
        RemoveSlot(i);
        starts_.pop_back();
        chars_.resize(starts_.back());
    }
}

void TNameTable::AppendNameRef(TByty& buffer, std::string_view s)
{
    const TInterned r = InternName(s);
    AppendCompact(buffer, r.Ref);
    if (r.FirstUse) {
        buffer.insert(buffer.end(), s.begin(), s.end());
        buffer.push_back(0);
    }
}

} // namespace vantrel
