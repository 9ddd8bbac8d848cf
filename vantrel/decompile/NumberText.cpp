#include "NumberText.h"

#include "TextForms.h"

#include "vantrel/compiler/ShortNumber.h"

#include <array>
#include <bit>
#include <cstring>

namespace vantrel::decompile {

namespace {

constexpr auto kPow10 = [] {
    std::array<std::uint64_t, 20> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
}();

// The largest digits whose digits x 5^q fits 64 bits, for q = 0..27: digits x 10^q then
// has a significand of 64 bits.
constexpr auto kMaxTimesPow5 = [] {
    std::array<std::uint64_t, 28> t{};
    std::uint64_t pow5 = 1;
    for (std::size_t i = 0; i < t.size(); ++i, pow5 *= 5) t[i] = ~std::uint64_t{0} / pow5;
    return t;
}();

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

int BitLength(std::uint64_t x) { return 64 - std::countl_zero(x); }

// How many decimal digits v has (v below 10^19; 0 has one).
inline int DigitCount(std::uint64_t v)
{
    v |= 1;
    const int guess = (BitLength(v) * 1233) >> 12;  // floor(log10(2^bits))
    return guess + (v >= kPow10[static_cast<std::size_t>(guess)]);
}

// The n decimal digits of v, ending at end.
[[maybe_unused]] inline void DigitsBefore(char* end, std::uint64_t v)
{
    while (v >= 100) {
        const auto pair = static_cast<std::size_t>(v % 100) * 2;
        v /= 100;
        end -= 2;
        std::memcpy(end, kDigitPairs + pair, 2);
    }
    if (v >= 10)
        std::memcpy(end - 2, kDigitPairs + v * 2, 2);
    else
        end[-1] = static_cast<char>('0' + v);
}

// The eight decimal digits of x (below 10^8, leading zeros included) as eight bytes in
// text order, on a little-endian machine: the lanes are halved twice, each step one
// multiplication for all of them.
inline std::uint64_t EightDigits(std::uint32_t x)
{
    const std::uint64_t fours = (x / 10000) | (std::uint64_t{x % 10000} << 32);
    const std::uint64_t high2 = ((fours * 10486) >> 20) & 0x0000007F0000007Full;  // x / 100 in each half
    const std::uint64_t twos = high2 | ((fours - high2 * 100) << 16);
    const std::uint64_t high1 = ((twos * 103) >> 10) & 0x000F000F000F000Full;  // x / 10 in each quarter
    return (high1 | ((twos - high1 * 10) << 8)) + 0x3030303030303030ull;
}

// The n digits of v (n = DigitCount(v), below 17) at p; writes up to eight bytes past them.
inline char* PutDigits(char* p, std::uint64_t v, int n)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (n > 8) {
            const std::uint64_t high = v / 100000000;
            const std::uint64_t digits = EightDigits(static_cast<std::uint32_t>(high)) >> (8 * (16 - n));
            std::memcpy(p, &digits, 8);
            p += n - 8;
            v -= high * 100000000;
            n = 8;
        }
        const std::uint64_t digits = EightDigits(static_cast<std::uint32_t>(v)) >> (8 * (8 - n));
        std::memcpy(p, &digits, 8);
        return p + n;
    } else {
        DigitsBefore(p + n, v);
        return p + n;
    }
}

// ---------------------------------------------------------------- the shortest decimal

// The float's rounding interval at one decimal scale: the integers first..last inside it,
// and the value itself as mid = Floor + Rem / Den.
struct TInterval {
    std::uint64_t First, Last;
    std::uint64_t MidFloor, MidRem, MidDen;
};

// The float mant x 2^e2 at the scale 10^k, exactly in 64-bit integers; false where they do
// not hold it. The interval is taken in quarters of the last place: below a power of two
// the neighbour is nearer. Its ends belong to it when the float is even (ties go to it).
inline bool IntervalAt(std::uint64_t mant, int e2, bool narrowBelow, int k, TInterval& out)
{
    const bool even = (mant & 1) == 0;
    const std::uint64_t mid4 = mant << 2, below = narrowBelow ? 1 : 2;
    const int e = e2 - 2;
    std::uint64_t lo, loRem, hi, hiRem;
    if (k >= 0) {
        if (k > 11 || e >= 0 || -e > 62) return false;  // mant < 2^24: mid4 x 10^11 < 2^63
        const std::uint64_t p = kPow10[static_cast<std::size_t>(k)];
        const std::uint64_t num = mid4 * p, den = std::uint64_t{1} << -e, mask = den - 1;
        const std::uint64_t loNum = num - below * p, hiNum = num + 2 * p;
        lo = loNum >> -e;
        loRem = loNum & mask;
        hi = hiNum >> -e;
        hiRem = hiNum & mask;
        out.MidFloor = num >> -e;
        out.MidRem = num & mask;
        out.MidDen = den;
    } else {
        const auto j = static_cast<std::size_t>(-k);
        if (j > 19) return false;
        std::uint64_t num, den, shift = 0;
        if (e >= 0) {
            if (BitLength(mid4) + e > 62) return false;
            shift = static_cast<std::uint64_t>(e);
            num = mid4 << e;
            den = kPow10[j];
        } else {
            if (BitLength(kPow10[j]) - e > 62) return false;
            num = mid4;
            den = kPow10[j] << -e;
        }
        const std::uint64_t loNum = num - (below << shift), hiNum = num + (std::uint64_t{2} << shift);
        lo = loNum / den;
        loRem = loNum % den;
        hi = hiNum / den;
        hiRem = hiNum % den;
        out.MidFloor = num / den;
        out.MidRem = num % den;
        out.MidDen = den;
    }
    out.First = lo + (loRem == 0 && even ? 0 : 1);
    if (hiRem == 0 && !even) {
        if (hi == 0) return false;
        --hi;
    }
    out.Last = hi;
    return out.First <= out.Last;
}

// The shortest digits inside the interval, nearest the value (ties to even): digits go for
// as long as an integer stays inside; whether one does only shrinks as more go, so the
// count is found eight, four, two and one at a time. Gives the digits and how many went.
inline std::uint64_t Shortest(const TInterval& in, int& dropped)
{
    std::uint64_t first = in.First, last = in.Last;
    std::uint64_t mid = in.MidFloor, rest = 0;  // the value's digits kept, and those dropped
    dropped = 0;
    auto drop = [&](std::uint64_t unit, int step) {
        const std::uint64_t f = (first + unit - 1) / unit, l = last / unit;
        if (f <= l) {
            first = f;
            last = l;
            rest += (mid % unit) * kPow10[static_cast<std::size_t>(dropped)];
            mid /= unit;
            dropped += step;
        }
    };
    drop(100000000, 8);
    drop(10000, 4);
    drop(100, 2);
    drop(10, 1);
    // the value at that scale, rounded half to even
    const std::uint64_t half = kPow10[static_cast<std::size_t>(dropped)] / 2;
    const bool up = dropped == 0 ? (in.MidRem * 2 > in.MidDen || (in.MidRem * 2 == in.MidDen && (mid & 1)))
                                 : (rest > half || (rest == half && (in.MidRem != 0 || (mid & 1))));
    mid += up;
    return mid < first ? first : mid > last ? last : mid;
}

#if defined(__SIZEOF_INT128__)

using TU128 = unsigned __int128;

int BitLength128(TU128 x)
{
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high ? 64 + BitLength(high) : BitLength(static_cast<std::uint64_t>(x));
}

// x rounded to `keep` significant bits, ties to even: the bits and the power of two.
void RoundTo(TU128 x, int keep, TU128& m, int& e)
{
    const int drop = BitLength128(x) - keep;
    if (drop <= 0) {
        m = x;
        e = 0;
        return;
    }
    m = x >> drop;
    const TU128 rest = x & ((TU128{1} << drop) - 1), half = TU128{1} << (drop - 1);
    if (rest > half || (rest == half && (m & 1))) ++m;
    e = drop;
    if (BitLength128(m) > keep) {
        m >>= 1;
        ++e;
    }
}

TU128 Pow10Wide(int n)
{
    TU128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// The floats from 10^10 up, whose interval and texts are integers: exactly in 128 bits.
// The compiler's reading of the result is worked out (a 64-bit significand, then 24 bits),
// and no shorter decimal may lie within that first rounding's reach of either end of the
// interval, where the two roundings could read it as this float too: then the result is
// FloatText's. Otherwise false.
bool ShortestLarge(std::uint64_t mant, int e2, bool narrowBelow, std::uint64_t& d, int& q)
{
    const int e = e2 - 2;
    const TU128 lo = TU128{(mant << 2) - (narrowBelow ? 1 : 2)} << e, hi = TU128{(mant << 2) + 2} << e;
    const TU128 mid = TU128{mant} << e2;
    const int e10 = ((e2 + 23) * 78913) >> 18;
    const int j = e10 - 8;
    const TU128 den = Pow10Wide(j);
    const bool even = (mant & 1) == 0;
    TInterval in{};
    in.First = static_cast<std::uint64_t>(lo / den + (lo % den == 0 && even ? 0 : 1));
    TU128 last = hi / den;
    if (hi % den == 0 && !even) --last;
    in.Last = static_cast<std::uint64_t>(last);
    if (in.First > in.Last) return false;
    in.MidFloor = static_cast<std::uint64_t>(mid / den);
    // once digits go, only whether the remainder is zero counts
    in.MidRem = mid % den != 0;
    in.MidDen = 1;
    int dropped;
    const std::uint64_t c = Shortest(in, dropped);
    if (dropped == 0 || c % 10 == 0) return false;
    const int exponent = dropped + j;
    // the compiler's reading of c x 10^exponent
    TU128 m64, m24;
    int e64, e24;
    RoundTo(TU128{c} * Pow10Wide(exponent), 64, m64, e64);
    RoundTo(m64, 24, m24, e24);
    if (m24 != mant || e64 + e24 != e2) return false;
    // A shorter decimal, within a power of ten of it, is a multiple of 10^(exponent - 1).
    if (DigitCount(c) > 1) {
        const TU128 grid = Pow10Wide(exponent - 1);
        const int bits = BitLength128(hi) + 1;
        const TU128 reach = bits > 64 ? TU128{1} << (bits - 65) : 0;
        for (const TU128 end : {lo, hi}) {
            const TU128 r = end % grid;
            if (r <= reach || grid - r <= reach) return false;
        }
    }
    d = c;
    q = exponent;
    return true;
}

#endif

// ---------------------------------------------------------------- writing

// For n digits whose first has the exponent e: true when d.ddde-x is shorter than the plain
// form (ddd00.0, dd.ddd or 0.00ddd); a tie goes to the plain form.
bool ExponentFormIsShorter(int n, int e)
{
    const int plainLength = e >= 0 ? (e + 1 >= n ? e + 3 : n + 1) : n + 1 - e;
    const int absE = e < 0 ? -e : e;
    const int sciLength = 2 + (n > 1 ? n - 1 : 1) + 1 + (absE >= 10 ? 2 : 1) + (e < 0 ? 1 : 0);
    return sciLength < plainLength;
}

// The text of digits d (no trailing zeros) x 10^q: plain or with an exponent, whichever is
// shorter (plain on a tie), always with a '.'; as FloatText writes it.
// The same for n (1..8) digits held as text in the low bytes of `digits` (a little-endian
// machine's EightDigits), past them anything.
char* PutDecimalText(char* p, bool negative, std::uint64_t digits, int n, int q)
{
    const int e = n - 1 + q;  // exponent of the first digit
    *p = '-';
    p += negative;
    if (ExponentFormIsShorter(n, e)) {  // d.ddde-x
        std::memcpy(p + 1, &digits, 8);
        p[0] = p[1];
        p[1] = '.';
        if (n == 1) p[2] = '0';
        p += 2 + (n > 1 ? n - 1 : 1);
        *p++ = 'e';
        return PutInt(p, e);
    }
    if (e < 0) {  // 0.00ddd: at most four zeros, or the exponent form is shorter
        std::memcpy(p, "0.0000", 6);
        std::memcpy(p + 1 - e, &digits, 8);
        return p + 1 - e + n;
    }
    std::memcpy(p, &digits, 8);
    if (e + 1 >= n) {  // ddd00.0: at most two zeros
        std::memcpy(p + n, "000", 3);
        std::memcpy(p + e + 1, ".0", 2);
        return p + e + 3;
    }
    const std::uint64_t fraction = digits >> (8 * (e + 1));  // dd.ddd: the fraction one place on
    std::memcpy(p + e + 2, &fraction, 8);
    p[e + 1] = '.';
    return p + n + 1;
}

char* PutDecimal(char* p, bool negative, std::uint64_t d, int q)
{
    const int n = DigitCount(d);
    if constexpr (std::endian::native == std::endian::little)
        if (n <= 8) return PutDecimalText(p, negative, EightDigits(static_cast<std::uint32_t>(d)) >> (8 * (8 - n)), n, q);
    const int e = n - 1 + q;  // exponent of the first digit
    *p = '-';
    p += negative;
    if (ExponentFormIsShorter(n, e)) {  // d.ddde-x
        PutDigits(p + 1, d, n);
        p[0] = p[1];
        p[1] = '.';
        if (n == 1) p[2] = '0';
        p += 2 + (n > 1 ? n - 1 : 1);
        *p++ = 'e';
        return PutInt(p, e);
    }
    if (e < 0) {
        std::memcpy(p, "0.0000", 6);
        return PutDigits(p + 1 - e, d, n);
    }
    if (e + 1 >= n) {
        PutDigits(p, d, n);
        std::memcpy(p + n, "000", 3);
        std::memcpy(p + e + 1, ".0", 2);
        return p + e + 3;
    }
    char* const end = PutDigits(p, d, n);
    std::memmove(p + e + 2, p + e + 1, static_cast<std::size_t>(n - e - 1));
    p[e + 1] = '.';
    return end + 1;
}

} // namespace

char* PutInt(char* p, std::int32_t v)
{
    std::uint32_t magnitude = static_cast<std::uint32_t>(v);
    *p = '-';
    if (v < 0) {
        ++p;
        magnitude = 0 - magnitude;
    }
    return PutDigits(p, magnitude, DigitCount(magnitude));
}

constexpr double kPow10Double[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

// A float typed as a short decimal, as most are, without the interval: its digits at six
// places (where a single's error is below a twentieth of the last one, so that a decimal
// typed with six digits or fewer comes out as it was typed), c6 x 10^-k, read back in one
// single-precision operation (the compiler's own reading, exactly, for digits below 2^24
// and powers of ten up to 10^10), and alone in the float's rounding interval, which is
// narrower than a unit of their last digit (2^e2 < 10^-k): then no other decimal of six
// digits or fewer reads as this float, so these digits without their trailing zeros are
// the shortest, and in the range where FloatText's result is that. A wrong guess of the
// digits (the product is rounded) only fails one of the checks. False where the interval
// must decide.
bool TypedSix(std::uint32_t magnitude, int e2, int e10, std::uint32_t& c6, int& k)
{
    k = 5 - e10;  // 10^e10 <= value < 10^(e10 + 2)
    if (k < -9 || k > 17) return false;
    const double v = std::bit_cast<float>(magnitude);
    double scaled = k >= 0 ? v * kPow10Double[k] : v / kPow10Double[-k];
    if (scaled >= 999999.5) {
        --k;
        scaled = k >= 0 ? v * kPow10Double[k] : v / kPow10Double[-k];
    }
    c6 = static_cast<std::uint32_t>(scaled + 0.5);
    if (c6 < 100000 || c6 > 999999 || k < -10) return false;
    // 2^e2 < 10^-k, both exact as doubles (e2 is within a double's normal range)
    const double twoToE2 = std::bit_cast<double>(static_cast<std::uint64_t>(e2 + 1023) << 52);
    if (!(k <= 0 ? twoToE2 < kPow10Double[-k] : twoToE2 * kPow10Double[k] < 1.0)) return false;
    // beyond 10^-10 the digits' trailing zeros must bring the power down to it
    std::uint32_t digits = c6;
    if (k > 10) {
        const auto unit = static_cast<std::uint32_t>(kPow10[static_cast<std::size_t>(k - 10)]);
        if (digits % unit != 0) return false;
        digits /= unit;
    }
    const auto back = detail::SingleFastPath(false, digits, k > 10 ? -10 : -k);
    return back && *back == magnitude;
}

// The shortest decimal that rounds correctly to the float, and among those the nearest
// (ties to even), from the float's rounding interval taken exactly at a fine decimal scale
// (nine digits or more where 64-bit integers hold them). The result is FloatText's where
// the compiler's reading of this text and of every shorter one rounds correctly: there a
// 64-bit significand holds the decimal exactly (d x 5^q below 2^64) or, for 10^-16 and
// above, keeps it clear of every rounding midpoint. The scale (at most 10^11) and the value
// (below 2^62, the bit lengths checked in IntervalAt) keep every result of the 64-bit
// path in that range; larger floats are worked out in 128 bits where the machine has them.
bool QuickShortest(std::uint32_t bits, std::uint64_t& d, int& q)
{
    const std::uint32_t biased = (bits >> 23) & 0xFF, fraction = bits & 0x7FFFFF;
    if (biased == 0 || biased == 255) return false;  // zero, subnormal, not finite
    const std::uint64_t mant = fraction | 0x800000u;
    const int e2 = static_cast<int>(biased) - 150;  // value = mant x 2^e2
    const bool narrowBelow = fraction == 0 && biased > 1;
    // 10^e10 <= value < 10^(e10 + 2): nine or ten digits at the scale 10^(8 - e10)
    const int e10 = ((e2 + 23) * 78913) >> 18;  // floor(floor(log2 value) x log10 2)
    const int k = 8 - e10 < 11 ? 8 - e10 : 11;
    TInterval in;
    if (!IntervalAt(mant, e2, narrowBelow, k, in)) {
#if defined(__SIZEOF_INT128__)
        if (e10 >= 10) return ShortestLarge(mant, e2, narrowBelow, d, q);
#endif
        return false;
    }
    int dropped;
    const std::uint64_t c = Shortest(in, dropped);
    // no trailing zero: c / 10 would have been inside one digit further
    const int exponent = dropped - k;
    if (c % 10 == 0 || exponent > 27 || (exponent >= 0 && c > kMaxTimesPow5[static_cast<std::size_t>(exponent)]))
        return false;
    d = c;
    q = exponent;
    return true;
}

bool TypedShortest(std::uint32_t bits, std::uint64_t& d, int& q)
{
    const std::uint32_t biased = (bits >> 23) & 0xFF;
    const int e2 = static_cast<int>(biased) - 150;
    std::uint32_t c6;
    int k;
    if (biased == 0 || biased == 255 || !TypedSix(bits & 0x7FFFFFFFu, e2, ((e2 + 23) * 78913) >> 18, c6, k)) return false;
    int zeros = 0;
    while (c6 % 10 == 0) c6 /= 10, ++zeros;
    d = c6;
    q = zeros - k;
    return true;
}

char* PutFloat(char* p, std::uint32_t bits)
{
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint32_t biased = (bits >> 23) & 0xFF;
        const int e2 = static_cast<int>(biased) - 150;
        std::uint32_t c6;
        int k;
        if (biased != 0 && biased != 255 && TypedSix(bits & 0x7FFFFFFFu, e2, ((e2 + 23) * 78913) >> 18, c6, k)) {
            // the trailing zeros counted on the digits' text, which is written as it is
            const std::uint64_t digits = EightDigits(c6) >> 16;
            const int zeros = std::countl_zero((digits ^ 0x303030303030ull) << 16) >> 3;
            return PutDecimalText(p, (bits & 0x80000000u) != 0, digits, 6 - zeros, zeros - k);
        }
    }
    std::uint64_t d;
    int q;
    if (QuickShortest(bits, d, q)) return PutDecimal(p, (bits & 0x80000000u) != 0, d, q);
    const std::string text = FloatText(bits).value_or("0.0");
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

} // namespace vantrel::decompile
