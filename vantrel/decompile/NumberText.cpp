#include "NumberText.h"

#include "TextForms.h"

#include <array>
#include <bit>
#include <cstring>

namespace vantrel::decompile {

namespace {

constexpr std::uint64_t kPow10[20] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull,
                                      1000000000000000000ull,
                                      10000000000000000000ull};

// 5^q for q = 0..27: digits x 10^q has a significand of 64 bits while digits x 5^q does.
constexpr auto kPow5 = [] {
    std::array<std::uint64_t, 28> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 5;
    return t;
}();

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

int BitLength(std::uint64_t x) { return 64 - std::countl_zero(x); }

// The decimal digits of v into the end of buf (20 bytes); gives where they begin.
char* DigitsBackwards(char* end, std::uint64_t v)
{
    char* p = end;
    while (v >= 100) {
        const auto pair = static_cast<unsigned>(v % 100) * 2;
        v /= 100;
        p -= 2;
        std::memcpy(p, kDigitPairs + pair, 2);
    }
    if (v >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + v * 2, 2);
    } else {
        *--p = static_cast<char>('0' + v);
    }
    return p;
}

// m x 10^k x 2^e as a quotient and remainder of 64-bit integers. False where they do not
// hold it.
struct TScaled {
    std::uint64_t Floor;
    std::uint64_t Rem;
    std::uint64_t Den;
};

bool Scale(std::uint64_t m, int k, int e, TScaled& out)
{
    if (k >= 0) {
        if (k > 11) return false;  // m < 2^26, so m 10^k < 2^63
        const std::uint64_t num = m * kPow10[k];
        if (e >= 0) {
            if (BitLength(num) + e > 63) return false;
            out = {num << e, 0, 1};
        } else {
            if (-e > 62) return false;
            const std::uint64_t den = std::uint64_t{1} << -e;
            out = {num >> -e, num & (den - 1), den};
        }
        return true;
    }
    const int j = -k;
    if (j > 19) return false;
    std::uint64_t num, den;
    if (e >= 0) {
        if (BitLength(m) + e > 63) return false;
        num = m << e;
        den = kPow10[j];
    } else {
        if (BitLength(kPow10[j]) - e > 62) return false;
        num = m;
        den = kPow10[j] << -e;
    }
    out = {num / den, num % den, den};
    return true;
}

// The text of digits d (no trailing zeros) x 10^q: plain or with an exponent, whichever is
// shorter (plain on a tie), always with a '.'; as FloatText writes it.
char* PutDecimal(char* p, bool negative, std::uint64_t d, int q)
{
    char buf[20];
    const char* digits = DigitsBackwards(buf + 20, d);
    const int n = static_cast<int>(buf + 20 - digits);
    const int e = n - 1 + q;  // exponent of the first digit
    const int plainLength = e >= 0 ? (e + 1 >= n ? e + 3 : n + 1) : n + 1 - e;
    const int absE = e < 0 ? -e : e;
    const int sciLength = 2 + (n > 1 ? n - 1 : 1) + 1 + (absE >= 10 ? 2 : 1) + (e < 0 ? 1 : 0);
    if (negative) *p++ = '-';
    if (sciLength < plainLength) {
        *p++ = digits[0];
        *p++ = '.';
        if (n > 1) {
            std::memcpy(p, digits + 1, static_cast<std::size_t>(n - 1));
            p += n - 1;
        } else {
            *p++ = '0';
        }
        *p++ = 'e';
        return PutInt(p, e);
    }
    if (e >= 0 && e + 1 >= n) {
        std::memcpy(p, digits, static_cast<std::size_t>(n));
        p += n;
        for (int i = n; i < e + 1; ++i) *p++ = '0';
        std::memcpy(p, ".0", 2);
        return p + 2;
    }
    if (e >= 0) {
        std::memcpy(p, digits, static_cast<std::size_t>(e + 1));
        p += e + 1;
        *p++ = '.';
        std::memcpy(p, digits + e + 1, static_cast<std::size_t>(n - e - 1));
        return p + (n - e - 1);
    }
    *p++ = '0';
    *p++ = '.';
    for (int i = 0; i < -e - 1; ++i) *p++ = '0';
    std::memcpy(p, digits, static_cast<std::size_t>(n));
    return p + n;
}

} // namespace

char* PutInt(char* p, std::int32_t v)
{
    std::uint64_t magnitude = static_cast<std::uint64_t>(v);
    if (v < 0) {
        *p++ = '-';
        magnitude = 0 - static_cast<std::uint32_t>(v);
        magnitude &= 0xFFFFFFFFu;
    }
    char buf[20];
    const char* digits = DigitsBackwards(buf + 20, magnitude);
    const auto n = static_cast<std::size_t>(buf + 20 - digits);
    std::memcpy(p, digits, n);
    return p + n;
}

// The shortest decimal that rounds correctly to the float, and among those the nearest
// (ties to even): for each digit count, the integers inside the float's rounding interval
// at that scale, found exactly from the interval's ends. The result is FloatText's where
// the compiler's reading of this text and of every shorter one rounds correctly: there a
// 64-bit significand holds the decimal exactly (d x 5^q below 2^64) or, for 10^-16 and
// above, keeps it clear of every rounding midpoint; that holds for every result below,
// since the scale 10^11 and the value 2^63 bound it (the bit lengths checked in Scale).
bool QuickShortest(std::uint32_t bits, std::uint64_t& d, int& q)
{
    const std::uint32_t biased = (bits >> 23) & 0xFF, fraction = bits & 0x7FFFFF;
    if (biased == 0 || biased == 255) return false;  // zero, subnormal, not finite
    const std::uint64_t mant = fraction | 0x800000u;
    const int e2 = static_cast<int>(biased) - 150;  // value = mant x 2^e2
    const bool even = (mant & 1) == 0;
    // the rounding interval in quarters of the last place: below a power of two the
    // neighbour is nearer
    const std::uint64_t mid4 = mant << 2;
    const std::uint64_t lo4 = mid4 - (fraction == 0 && biased > 1 ? 1 : 2);
    const std::uint64_t hi4 = mid4 + 2;
    const int e = e2 - 2;
    // 10^e10 <= value < 10^(e10 + 1), from floor(log2 value) and one check
    const int log2 = e2 + 23;
    int e10 = (log2 * 78913) >> 18;  // floor(log2 x log10 2)
    TScaled s;
    if (!Scale(mid4, -e10, e, s)) return false;
    if (s.Floor >= 10) ++e10;
    for (int digits = 1; digits <= 9; ++digits) {
        const int k = digits - 1 - e10;
        TScaled lo, mid, hi;
        if (!Scale(lo4, k, e, lo) || !Scale(mid4, k, e, mid) || !Scale(hi4, k, e, hi)) return false;
        // the ends belong to the interval when the float is even (ties go to it)
        const std::uint64_t first = lo.Floor + (lo.Rem == 0 && even ? 0 : 1);
        if (hi.Rem == 0 && !even && hi.Floor == 0) continue;
        const std::uint64_t last = hi.Rem == 0 && !even ? hi.Floor - 1 : hi.Floor;
        if (first > last) continue;
        std::uint64_t c = mid.Floor;
        const std::uint64_t twice = mid.Rem * 2;
        if (twice > mid.Den || (twice == mid.Den && (c & 1))) ++c;
        c = c < first ? first : c > last ? last : c;
        int exponent = -k;
        while (c % 10 == 0) {
            c /= 10;
            ++exponent;
        }
        if (exponent > 27 || (exponent >= 0 && c > ~std::uint64_t{0} / kPow5[static_cast<std::size_t>(exponent)])) return false;
        d = c;
        q = exponent;
        return true;
    }
    return false;
}

char* PutFloat(char* p, std::uint32_t bits)
{
    std::uint64_t d;
    int q;
    if (QuickShortest(bits, d, q)) return PutDecimal(p, (bits & 0x80000000u) != 0, d, q);
    const std::string text = FloatText(bits).value_or("0.0");
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

} // namespace vantrel::decompile
