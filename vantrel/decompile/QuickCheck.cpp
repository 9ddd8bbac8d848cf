// The checking pass of the quick path: every rule of the format and of the source language,
// with each shared string judged once, at its inline text.
#include "QuickDecompile.h"

#include "QuickRecords.h"
#include "TextForms.h"

#include <algorithm>
#include <cstring>

namespace vantrel::decompile {

namespace {

// What a shared string cannot be, found at its first use.
enum : std::uint8_t {
    kNoName = 1,    // holds a delimiter
    kNoString = 2,  // holds a lone CR or LF
    kKeyword = 4,   // as an entry's name it reads as the class keyword or a #define
};

// The writer keeps a string's length in 30 bits.
constexpr std::size_t kMaxQuickString = std::size_t{1} << 29;

std::uint8_t Judge(std::string_view s)
{
    if (s.size() >= kMaxQuickString) return kNoName | kNoString;
    const TStringJudgement j = JudgeString(s);
    return (j.NoName ? kNoName : 0) | (j.NoString ? kNoString : 0) | (j.Keyword ? kKeyword : 0);
}

std::uint64_t Load64(const char* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// A 64-bit hash of the bytes, eight at a time.
std::uint64_t Hash64(std::string_view s)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) h = (h ^ Load64(s.data() + i)) * 0xBF58476D1CE4E5B9ull, h ^= h >> 29;
    std::uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    h = (h ^ tail) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

// Whether two of the hashes are equal. A string stored twice makes a config no source
// gives; a hash met twice is taken for that, and the careful path, which compares the
// strings themselves, decides (two different strings with one 64-bit hash only cost time).
// Sorted once at the end, 11 bits at a time from the low end, rather than kept in a hash
// set: one random look per string into a set larger than the first-level cache costs more.
bool AnyEqual(std::vector<std::uint64_t>& hashes)
{
    if (hashes.size() < 4096) {
        std::sort(hashes.begin(), hashes.end());
        return std::adjacent_find(hashes.begin(), hashes.end()) != hashes.end();
    }
    std::vector<std::uint64_t> other(hashes.size());
    for (int shift = 0; shift < 64; shift += 11) {
        std::uint32_t counts[2049] = {};  // small enough to stay in the first-level cache
        for (std::uint64_t h : hashes) ++counts[((h >> shift) & 0x7FF) + 1];
        for (std::size_t i = 1; i < 2049; ++i) counts[i] += counts[i - 1];
        for (std::uint64_t h : hashes) other[counts[(h >> shift) & 0x7FF]++] = h;
        hashes.swap(other);
    }
    for (std::size_t i = 1; i < hashes.size(); ++i)
        if (hashes[i] == hashes[i - 1]) return true;
    return false;
}

} // namespace

bool QuickCheck(TByteWindow& in, TQuickPlan& plan)
{
    TQuickRecords r(in);
    if (!r.Header()) return false;
    std::vector<std::uint8_t> judged(1, 0);  // by reference
    std::vector<std::uint64_t> hashes;
    std::string firstName;  // of the first entry, for the guard line
    auto onString = [&](std::uint32_t ref, std::string_view s) {
        if (ref == 1) firstName = s;
        hashes.push_back(Hash64(s));
        judged.push_back(Judge(s));
        plan.StringBytes += s.size();
    };
    TQuickItem it;
    bool first = true;
    while (r.Next(it, onString)) {
        bool ok = true;
        switch (it.RecordKind) {
        case TQuickItem::Class: ok = !(judged[it.Name] & kNoName) && !HoldsDelimiter(it.Base); break;
        case TQuickItem::StringValue: ok = !(judged[it.Name] & (kNoName | kKeyword)) && !(judged[it.Text] & kNoString); break;
        case TQuickItem::FloatValue: ok = !(judged[it.Name] & (kNoName | kKeyword)) && IsFiniteFloat(it.Bits); break;
        case TQuickItem::IntValue:
        case TQuickItem::Array: ok = !(judged[it.Name] & (kNoName | kKeyword)); break;
        case TQuickItem::StringElement: ok = !(judged[it.Text] & kNoString); break;
        case TQuickItem::FloatElement: ok = IsFiniteFloat(it.Bits); break;
        default: break;
        }
        r.Runs([&](std::uint8_t kind, std::uint32_t bits) { ok = ok && (kind == 2 || IsFiniteFloat(bits)); },
               [&](std::uint32_t text) { ok = ok && !(judged[text] & kNoString); },
               [&](int, std::uint8_t kind, std::uint32_t name, std::uint32_t value) {
                   ok = ok && !(judged[name] & (kNoName | kKeyword)) &&
                        (kind == 0 ? !(judged[value] & kNoString) : kind == 2 || IsFiniteFloat(value));
               });
        if (!ok) return false;
        if (first && it.RecordKind != TQuickItem::ClassEnd) {
            first = false;
            // the first entry's name is the first string, or the file is no compiler's
            plan.GuardFirstLine = it.RecordKind != TQuickItem::Class && (it.Name != 1 || CutAtTextStart(firstName));
        }
    }
    std::uint32_t count;
    if (r.Failed() || !r.ConstantCount(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view name;
        std::uint32_t value;
        if (!r.Constant(name, value) || HoldsDelimiter(name)) return false;
        const auto v = static_cast<std::int32_t>(value);
        if (!ConstantInexact(name, v).empty()) return false;
        plan.Constants.Add(name, v);
    }
    if (!r.AtEnd() || in.ReadFailed() || AnyEqual(hashes)) return false;
    if (!plan.Constants.empty()) plan.GuardFirstLine = false;
    plan.RootCount = r.RootCount;
    plan.Strings = r.Strings;
    plan.RootName = r.RootName;
    return true;
}

} // namespace vantrel::decompile
