// The short number scan of the compiler's hot path, inline: sign, decimal digits, an
// optional fraction and a small exponent, read straight from the text eight bytes at a
// time and converted exactly. Anything longer or rarer goes to the full readers of
// Numbers.cpp. Internal to the compiler.
#pragma once

#include "Numbers.h"

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <optional>

namespace vantrel::detail {

// digits x 10^exponent through one correctly rounded double operation, when its single
// rounding cannot differ from the exact one; nullopt near a single midpoint.
std::optional<std::uint32_t> DoubleFastPath(bool negative, std::uint64_t digits, std::int64_t exponent);
// The byte-by-byte scan, for the last bytes of a text, where eight-byte loads would read
// past its end.
TShortNumber ScanShortNumberBytewise(const char* begin, const char* end);

inline constexpr float kPow10Single[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// digits x 10^exponent in one single-precision operation, for digits below 2^24 and powers
// of ten up to 10^10, all exact as singles. The operation rounds the exact value once;
// rounding it to a 64-bit significand first cannot change that: a product is an integer
// below 2^58 and stays exact, and a quotient d / 10^k that is not itself a midpoint of two
// singles lies at least 1 / (5^k 2^25) of its value away from every midpoint, far more
// than the 2^-64 the first rounding moves it. Only where arithmetic is done at the
// precision of its type (on x86 with SSE, not with the x87 unit).
inline std::optional<std::uint32_t> SingleFastPath(bool negative, std::uint64_t digits, std::int64_t exponent)
{
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    if (digits >= (std::uint64_t{1} << 24) || exponent < -10 || exponent > 10) return std::nullopt;
    const float d = static_cast<float>(digits);
    float v = exponent < 0 ? d / kPow10Single[-exponent] : d * kPow10Single[exponent];
    if (negative) v = -v;
    return std::bit_cast<std::uint32_t>(v);
#else
    (void)negative, (void)digits, (void)exponent;
    return std::nullopt;
#endif
}

inline constexpr std::uint64_t kPow10Int[] = {1,
                                              10,
                                              100,
                                              1000,
                                              10000,
                                              100000,
                                              1000000,
                                              10000000,
                                              100000000,
                                              1000000000,
                                              10000000000,
                                              100000000000,
                                              1000000000000,
                                              10000000000000,
                                              100000000000000,
                                              1000000000000000,
                                              10000000000000000};

inline std::uint64_t Load8(const char* p)
{
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return x;
}

// How many of the eight bytes of x, from its first, are decimal digits.
inline int LeadingDigits(std::uint64_t x)
{
    // a digit has 3 in its high nibble, both as it is and with 6 added
    const std::uint64_t high = 0xF0F0F0F0F0F0F0F0ull, three = 0x3030303030303030ull;
    const std::uint64_t bad = ((x & high) ^ three) | (((x + 0x0606060606060606ull) & high) ^ three);
    return bad ? std::countr_zero(bad) >> 3 : 8;
}

// The value of the first n (1..8) bytes of x, all digits, without a loop or a branch per
// digit. Borrows and carries only run towards later bytes, past the digits, which the
// shift drops; the digits land at the top, below them zeros.
inline std::uint64_t DigitsValue(std::uint64_t x, int n)
{
    std::uint64_t d = (x - 0x3030303030303030ull) << (64 - 8 * n);
    d = d * 10 + (d >> 8);
    return (((d & 0x000000FF000000FFull) * 0x000F424000000064ull) +
            (((d >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >> 32;
}

// The run of up to sixteen digits at p (sixteen bytes readable): its length and value.
inline int DigitRun16(const char* p, std::uint64_t& value)
{
    const std::uint64_t x = Load8(p);
    const int n = LeadingDigits(x);
    value = n ? DigitsValue(x, n) : 0;
    if (n < 8) return n;
    const std::uint64_t y = Load8(p + 8);
    const int m = LeadingDigits(y);
    if (m) value = value * kPow10Int[m] + DigitsValue(y, m);
    return 8 + m;
}

// Whether digits read after an optional '-' make a 32-bit integer.
inline bool FitsInt32(std::uint64_t whole, bool negative) { return whole <= (negative ? 2147483648ull : 2147483647ull); }

// The eight bytes of x without the '.' that follows its first wholeDigits (0..8) digits: the
// digits before and after it as one run.
inline std::uint64_t WithoutDot(std::uint64_t x, int wholeDigits)
{
    const std::uint64_t below = wholeDigits ? ~std::uint64_t{0} >> (64 - 8 * wholeDigits) : 0;
    return (x & below) | ((x >> 8) & ~below);
}

// digits x 10^exponent through the shortcuts, single precision first; nullopt where only
// the full readers can settle it.
inline std::optional<std::uint32_t> ShortFloatBits(bool negative, std::uint64_t digits, std::int64_t exponent)
{
    auto bits = SingleFastPath(negative, digits, exponent);
    if (!bits) bits = DoubleFastPath(negative, digits, exponent);
    return bits;
}

// The end of a short float, shared by both scans: an optional exponent of at most two
// digits' worth after p, then the conversion of digits x 10^exponent through the shortcuts.
// Used 0 when the full readers must settle it.
inline TShortNumber FinishShortFloat(const char* begin, const char* p, const char* end, bool negative,
                                     std::uint64_t digits, std::int64_t exponent)
{
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < end && (*p == '+' || *p == '-')) expNegative = *p++ == '-';
        int e = 0;
        for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) {
            if (e >= 100) return {};
            e = e * 10 + (*p - '0');
        }
        exponent += expNegative ? -e : e;
    }
    if (digits == 0) return {};
    const auto bits = ShortFloatBits(negative, digits, exponent);
    if (!bits) return {};
    return {static_cast<std::size_t>(p - begin), {true, true, *bits}};
}

#if defined(__GNUC__) || defined(__clang__)
#define VANTREL_HOT_INLINE [[gnu::always_inline]] inline
#else
#define VANTREL_HOT_INLINE inline
#endif

// The number at begin, or Used 0 when the token needs the full readers. The caller checks
// that the token really ends where the scan stopped. Inlined into the loops that read
// numbers: a call would cost a fifth of the scan.
VANTREL_HOT_INLINE TShortNumber ScanShortNumberAt(const char* const begin, const char* const end)
{
    // sign, 16 digits, '.', 16 digits: the widest reach of the loads below
    if (end - begin < 40) return ScanShortNumberBytewise(begin, end);
    const char* p = begin;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    std::uint64_t digits;
    std::int64_t exponent;
    const std::uint64_t x = Load8(p);
    const int wholeDigits = LeadingDigits(x);
    const char after = static_cast<char>(x >> (8 * (wholeDigits & 7)));
    if (wholeDigits < 8 && after != '.') {
        // an integer of up to seven digits: it always fits
        if (wholeDigits == 0) return {};
        const auto whole = static_cast<std::uint32_t>(DigitsValue(x, wholeDigits));
        return {static_cast<std::size_t>(p + wholeDigits - begin), {false, true, negative ? 0 - whole : whole}};
    }
    // The common float: digits, '.', digits, all within the eight bytes. Without its '.'
    // the digits are one run, read in one step.
    const std::uint64_t joined = WithoutDot(x, wholeDigits);
    const int allDigits = wholeDigits < 8 ? LeadingDigits(joined) : 8;
    if (allDigits < 7 && allDigits > 0) {
        digits = DigitsValue(joined, allDigits);
        exponent = wholeDigits - allDigits;
        p += allDigits + 1;
    } else {
        std::uint64_t whole;
        const int longWhole = DigitRun16(p, whole);
        if (longWhole == 16) return {};  // maybe longer: the full readers
        p += longWhole;
        if (*p != '.') {
            if (longWhole == 0 || longWhole > 10) return {};
            if (!FitsInt32(whole, negative)) return {};
            return {static_cast<std::size_t>(p - begin), {false, true, static_cast<std::uint32_t>(negative ? 0 - whole : whole)}};
        }
        ++p;
        std::uint64_t fraction;
        const int fractionDigits = DigitRun16(p, fraction);
        if (fractionDigits == 16 || longWhole + fractionDigits > 19) return {};
        p += fractionDigits;
        digits = whole * kPow10Int[fractionDigits] + fraction;
        exponent = -fractionDigits;
    }
    return FinishShortFloat(begin, p, end, negative, digits, exponent);
}

// The commonest numbers of the quick loops, with at least 64 bytes readable from begin and
// the end of the token (its first delimiter) known: an integer of up to ten digits, or up
// to six digits around a '.' with an optional exponent of one or two digits. True when the
// number at begin ends exactly at tokenEnd, with its kind (1 float, 2 integer) and bits as
// ScanShortNumberAt reads them; the rarer forms go to ScanShortNumberAt itself.
VANTREL_HOT_INLINE bool QuickNumberIn(const char* const begin, const char* const end, const char* const tokenEnd,
                                      std::uint8_t& kind, std::uint32_t& bits)
{
    const bool negative = *begin == '-';
    const char* const p = begin + negative;
    const std::ptrdiff_t length = tokenEnd - p;
    const std::uint64_t x = Load8(p);
    const int wholeDigits = LeadingDigits(x);
    if (wholeDigits == length && length > 0 && length < 8) {
        const auto whole = static_cast<std::uint32_t>(DigitsValue(x, wholeDigits));
        kind = 2;
        bits = negative ? 0 - whole : whole;
        return true;
    }
    if (wholeDigits == 8 && length <= 10) {
        // eight to ten digits: a second load, and the range of a 32-bit integer
        const int rest = static_cast<int>(length) - 8;
        const std::uint64_t y = Load8(p + 8);
        if (LeadingDigits(y) >= rest) {
            const std::uint64_t whole = DigitsValue(x, 8) * kPow10Int[rest] + (rest ? DigitsValue(y, rest) : 0);
            if (FitsInt32(whole, negative)) {
                kind = 2;
                bits = static_cast<std::uint32_t>(negative ? 0 - whole : whole);
                return true;
            }
        }
    }
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    if (wholeDigits < 7 && static_cast<char>(x >> (8 * wholeDigits)) == '.') {
        const std::uint64_t joined = WithoutDot(x, wholeDigits);
        const int allDigits = LeadingDigits(joined);
        const char* const mantissaEnd = p + allDigits + 1;
        // below 10^6, so exactly a single; a zero keeps to the full readers, as there
        const auto digits = allDigits > 0 ? static_cast<std::uint32_t>(DigitsValue(joined, allDigits)) : 0;
        if (allDigits < 7 && digits != 0) {
            if (mantissaEnd == tokenEnd) {
                // SingleFastPath without its range checks, which these digits always pass
                const float v = static_cast<float>(digits) / kPow10Single[allDigits - wholeDigits];
                kind = 1;
                bits = std::bit_cast<std::uint32_t>(v) | (negative ? 0x80000000u : 0);
                return true;
            }
            if ((*mantissaEnd | 0x20) == 'e') {
                // an exponent of one or two digits, with an optional sign
                const char* q = mantissaEnd + 1;
                const bool expNegative = *q == '-';
                q += *q == '-' || *q == '+';
                const std::ptrdiff_t n = tokenEnd - q;
                const int d0 = q[0] - '0', d1 = q[1] - '0';
                if ((n == 1 && static_cast<unsigned>(d0) < 10) ||
                    (n == 2 && static_cast<unsigned>(d0) < 10 && static_cast<unsigned>(d1) < 10)) {
                    const int e = n == 1 ? d0 : d0 * 10 + d1;
                    if (const auto converted = ShortFloatBits(negative, digits, wholeDigits - allDigits + (expNegative ? -e : e))) {
                        kind = 1;
                        bits = *converted;
                        return true;
                    }
                }
            }
        }
    }
#endif
    const TShortNumber n = ScanShortNumberAt(begin, end);
    kind = n.Number.IsFloat ? 1 : 2;
    bits = n.Number.Bits;
    return n.Used == static_cast<std::size_t>(tokenEnd - begin);
}

} // namespace vantrel::detail
