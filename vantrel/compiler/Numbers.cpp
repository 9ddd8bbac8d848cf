#include "Numbers.h"

#include "vantrel/text/IntegerToken.h"
#include "ShortNumber.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cstring>
#include <vector>

namespace vantrel {

// ---------------------------------------------------------------- integers

std::optional<std::int32_t> ParseInteger(std::string_view token) { return ParseIntegerToken(token); }

// ---------------------------------------------------------------- floats
//
// The value is first rounded to a 64-bit significand, then once more to single
// precision. Short decimals take a double-precision shortcut whose result is proven equal
// (it is refused near a single rounding midpoint); everything else goes through exact
// big-integer arithmetic.

namespace {

// Significant digits kept; the midpoints that matter in the single range have far fewer.
constexpr int kMaxDigits = 800;

struct TDecimal {
    bool Negative = false;
    std::array<char, kMaxDigits + 1> Digits{};  // significant digits, no leading zeros
    int Count = 0;                               // digits used (0: the value is zero)
    std::int64_t Exponent = 0;                   // value = Digits x 10^Exponent
};

// Reads the grammar; false on a syntax error.
bool ScanDecimal(std::string_view t, TDecimal& d)
{
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) d.Negative = t[i++] == '-';
    const std::size_t intBegin = i;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
    const std::size_t intEnd = i;
    std::size_t fracBegin = i, fracEnd = i;
    bool dot = false;
    if (i < n && t[i] == '.') {
        dot = true;
        fracBegin = ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
        fracEnd = i;
    }
    if (intEnd == intBegin && !dot) return false;
    std::int64_t exponent = 0;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (t[i] == '+' || t[i] == '-')) expNegative = t[i++] == '-';
        while (i < n && t[i] >= '0' && t[i] <= '9' && exponent < 500) exponent = exponent * 10 + (t[i++] - '0');
        if (expNegative) exponent = -exponent;
    }
    if (i != n) return false;

    // Collect significant digits; a non-zero tail beyond the kept ones becomes a final 1,
    // which keeps the value on the same side of every rounding midpoint.
    // value = 0.(digits) x 10^(pointShift + exponent)
    std::int64_t pointShift = static_cast<std::int64_t>(intEnd - intBegin);
    int lastNonZero = -1;
    bool tail = false;
    auto take = [&](char c) {
        if (d.Count == 0 && c == '0') {
            --pointShift;
        } else if (d.Count < kMaxDigits) {
            d.Digits[d.Count++] = c;
            if (c != '0') lastNonZero = d.Count - 1;
        } else if (c != '0') {
            tail = true;
        }
    };
    for (std::size_t k = intBegin; k < intEnd; ++k) take(t[k]);
    for (std::size_t k = fracBegin; k < fracEnd; ++k) take(t[k]);
    if (lastNonZero < 0) {
        d.Count = 0;
        return true;
    }
    if (tail)
        d.Digits[d.Count++] = '1';
    else
        d.Count = lastNonZero + 1;  // trailing zeros only scale the exponent
    d.Exponent = pointShift + exponent - d.Count;
    return true;
}

// Little-endian 32-bit limbs.
struct TBig {
    std::vector<std::uint32_t> L;

    void Trim()
    {
        while (!L.empty() && L.back() == 0) L.pop_back();
    }
    void MulAdd(std::uint32_t m, std::uint32_t a)
    {
        std::uint64_t carry = a;
        for (auto& limb : L) {
            const std::uint64_t v = static_cast<std::uint64_t>(limb) * m + carry;
            limb = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        if (carry) L.push_back(static_cast<std::uint32_t>(carry));
    }
    void MulPow10(std::int64_t e)
    {
        for (; e >= 9; e -= 9) MulAdd(1000000000u, 0);
        static constexpr std::uint32_t kPow[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        if (e > 0) MulAdd(kPow[e], 0);
    }
    std::int64_t BitLength() const
    {
        if (L.empty()) return 0;
        std::uint32_t top = L.back();
        int bits = 0;
        while (top) {
            ++bits;
            top >>= 1;
        }
        return static_cast<std::int64_t>(L.size() - 1) * 32 + bits;
    }
    bool Bit(std::int64_t i) const
    {
        const auto limb = static_cast<std::size_t>(i / 32);
        return limb < L.size() && ((L[limb] >> (i % 32)) & 1u);
    }
    bool AnyBitBelow(std::int64_t i) const
    {
        const auto full = static_cast<std::size_t>(i / 32);
        for (std::size_t k = 0; k < full && k < L.size(); ++k)
            if (L[k]) return true;
        if (full < L.size() && (i % 32) && (L[full] & ((1u << (i % 32)) - 1))) return true;
        return false;
    }
    void ShiftLeft(std::int64_t s)
    {
        const auto limbs = static_cast<std::size_t>(s / 32);
        const int bits = static_cast<int>(s % 32);
        if (bits) {
            std::uint32_t carry = 0;
            for (auto& limb : L) {
                const std::uint32_t next = limb >> (32 - bits);
                limb = (limb << bits) | carry;
                carry = next;
            }
            if (carry) L.push_back(carry);
        }
        L.insert(L.begin(), limbs, 0u);
    }
    void ShiftRight1()
    {
        for (std::size_t k = 0; k < L.size(); ++k) {
            L[k] >>= 1;
            if (k + 1 < L.size()) L[k] |= L[k + 1] << 31;
        }
        Trim();
    }
    static int Compare(const TBig& a, const TBig& b)
    {
        if (a.L.size() != b.L.size()) return a.L.size() < b.L.size() ? -1 : 1;
        for (std::size_t k = a.L.size(); k > 0; --k)
            if (a.L[k - 1] != b.L[k - 1]) return a.L[k - 1] < b.L[k - 1] ? -1 : 1;
        return 0;
    }
    void Subtract(const TBig& b)  // *this >= b
    {
        std::int64_t borrow = 0;
        for (std::size_t k = 0; k < L.size(); ++k) {
            std::int64_t v = static_cast<std::int64_t>(L[k]) - borrow - (k < b.L.size() ? b.L[k] : 0);
            borrow = v < 0;
            if (v < 0) v += (std::int64_t{1} << 32);
            L[k] = static_cast<std::uint32_t>(v);
        }
        Trim();
    }
};

// The top 64 bits of a positive value with the bits below folded into guard and sticky.
struct TSignificand {
    std::uint64_t M = 0;     // top bit set
    std::int64_t E2 = 0;     // value ~ M x 2^E2
    bool Guard = false;
    bool Sticky = false;
};

TSignificand TopBits(const TBig& n, std::int64_t e2, bool stickyBelow)
{
    TSignificand s;
    const std::int64_t len = n.BitLength();
    const std::int64_t drop = len - 64;
    for (int k = 0; k < 64; ++k)
        if (drop + k >= 0 && n.Bit(drop + k)) s.M |= std::uint64_t{1} << k;
    if (drop > 0) {
        s.Guard = n.Bit(drop - 1);
        s.Sticky = n.AnyBitBelow(drop - 1);
    }
    s.Sticky = s.Sticky || stickyBelow;
    s.E2 = e2 + drop;
    return s;
}

TSignificand ExactSignificand(const TDecimal& d)
{
    TBig n;
    n.L.reserve(static_cast<std::size_t>(d.Count / 9 + 2));
    for (int k = 0; k < d.Count; ++k) n.MulAdd(10, static_cast<std::uint32_t>(d.Digits[k] - '0'));
    if (d.Exponent >= 0) {
        n.MulPow10(d.Exponent);
        return TopBits(n, 0, false);
    }
    TBig b;
    b.L = {1};
    b.MulPow10(-d.Exponent);
    // n x 2^s / b with at least 66 quotient bits
    std::int64_t s = b.BitLength() - n.BitLength() + 66;
    if (s < 0) s = 0;
    n.ShiftLeft(s);
    std::int64_t top = n.BitLength() - b.BitLength();
    TBig q, shifted = b;
    shifted.ShiftLeft(top);
    std::vector<bool> bits;
    for (std::int64_t k = top; k >= 0; --k) {
        const bool one = TBig::Compare(n, shifted) >= 0;
        if (one) n.Subtract(shifted);
        bits.push_back(one);
        shifted.ShiftRight1();
    }
    q.L.assign(static_cast<std::size_t>(bits.size() / 32 + 1), 0u);
    for (std::size_t k = 0; k < bits.size(); ++k)
        if (bits[bits.size() - 1 - k]) q.L[k / 32] |= 1u << (k % 32);
    q.Trim();
    return TopBits(q, -s, !n.L.empty());
}

// Rounds a 64-bit significand to single precision; nullopt on overflow.
std::optional<std::uint32_t> RoundToSingle(bool negative, std::uint64_t m, std::int64_t e2)
{
    const std::uint32_t sign = negative ? 0x80000000u : 0u;
    // keep 24 bits, or fewer where the result is subnormal (lowest bit 2^-149)
    std::int64_t shift = std::max<std::int64_t>(40, -149 - e2);
    if (shift >= 65) return sign;
    std::uint64_t q = shift == 64 ? 0 : m >> shift;
    const bool half = (m >> (shift - 1)) & 1u;
    const bool rest = shift - 1 > 0 && (m & ((std::uint64_t{1} << (shift - 1)) - 1)) != 0;
    if (half && (rest || (q & 1u))) ++q;
    std::int64_t exp = e2 + shift;  // value = q x 2^exp
    if (q == (std::uint64_t{1} << 24)) {
        q >>= 1;
        ++exp;
    }
    if (q < (std::uint64_t{1} << 23)) return sign | static_cast<std::uint32_t>(q);  // subnormal or zero
    const std::int64_t biased = exp + 23 + 127;
    if (biased >= 255) return std::nullopt;
    return sign | (static_cast<std::uint32_t>(biased) << 23) | (static_cast<std::uint32_t>(q) & 0x7FFFFFu);
}

std::optional<std::uint32_t> SlowPath(const TDecimal& d)
{
    TSignificand s = ExactSignificand(d);
    if (s.Guard && (s.Sticky || (s.M & 1u))) {
        if (++s.M == 0) {
            s.M = std::uint64_t{1} << 63;
            ++s.E2;
        }
    }
    return RoundToSingle(d.Negative, s.M, s.E2);
}

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

// digits x 10^exponent through one correctly rounded double operation, when its single
// rounding cannot differ from the exact one (it is refused near a single midpoint).
std::optional<std::uint32_t> detail::DoubleFastPath(bool negative, std::uint64_t digits, std::int64_t exponent)
{
    // 2.5444e+27: the digits take the powers beyond 10^22 first, while they stay exact
    if (exponent > 22 && exponent <= 22 + 16 && digits < (std::uint64_t{1} << 53) / kPow10Int[exponent - 22]) {
        digits *= kPow10Int[exponent - 22];
        exponent = 22;
    }
    if (digits >= (std::uint64_t{1} << 53) || exponent < -22 || exponent > 22) return std::nullopt;
    double v = static_cast<double>(digits);  // exact below 2^53
    v = exponent < 0 ? v / kPow10[-exponent] : v * kPow10[exponent];
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    // normal single range only: 2^-126 .. 2^127
    if (biased < 1023 - 126 || biased > 1023 + 126) return std::nullopt;
    const std::uint64_t low = bits & ((std::uint64_t{1} << 29) - 1);
    const std::uint64_t mid = std::uint64_t{1} << 28;
    if (low + 1 >= mid && low <= mid + 1) return std::nullopt;  // too close to a midpoint
    const std::uint32_t sign = negative ? 0x80000000u : 0u;
    const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
    std::uint64_t q = (std::uint64_t{1} << 23) | (frac >> 29);
    std::int64_t exp = biased - 1023;
    if (low > mid) ++q;
    if (q == (std::uint64_t{1} << 24)) {
        q >>= 1;
        ++exp;
    }
    return sign | (static_cast<std::uint32_t>(exp + 127) << 23) | (static_cast<std::uint32_t>(q) & 0x7FFFFFu);
}

namespace {

std::optional<std::uint32_t> Convert(const TDecimal& d)
{
    const std::uint32_t sign = d.Negative ? 0x80000000u : 0u;
    if (d.Count == 0) return sign;
    // magnitude: 10^p <= value < 10^(p+1)
    const std::int64_t p = d.Exponent + d.Count - 1;
    if (p >= 39) return std::nullopt;
    if (p <= -47) return sign;
    if (d.Count <= 19) {
        std::uint64_t digits = 0;
        for (int k = 0; k < d.Count; ++k) digits = digits * 10 + static_cast<std::uint64_t>(d.Digits[k] - '0');
        if (auto fast = detail::DoubleFastPath(d.Negative, digits, d.Exponent)) return fast;
    }
    return SlowPath(d);
}

// The common short float token read in one pass; nullopt sends it to the full reader.
std::optional<std::uint32_t> QuickFloat(std::string_view t)
{
    TNumber number;
    const std::size_t used = ScanShortNumber(t.data(), t.data() + t.size(), number);
    if (used == 0 || used != t.size() || !number.IsFloat) return std::nullopt;
    return number.Bits;
}

} // namespace

std::optional<std::uint32_t> ParseFloatBits(std::string_view token)
{
    if (auto quick = QuickFloat(token)) return quick;
    TDecimal d;
    if (!ScanDecimal(token, d)) return std::nullopt;
    return Convert(d);
}

std::optional<std::uint32_t> ParseFloatBitsExact(std::string_view token)
{
    TDecimal d;
    if (!ScanDecimal(token, d)) return std::nullopt;
    const std::uint32_t sign = d.Negative ? 0x80000000u : 0u;
    if (d.Count == 0) return sign;
    const std::int64_t p = d.Exponent + d.Count - 1;
    if (p >= 39) return std::nullopt;
    if (p <= -47) return sign;
    return SlowPath(d);
}

TNumber ParseNumberToken(std::string_view token)
{
    // Plain decimal integers, the most common token, in one pass.
    const char* p = token.data();
    const char* const end = p + token.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    const char* const digits = p;
    std::uint64_t value = 0;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10 && p - digits < 18; ++p)
        value = value * 10 + static_cast<unsigned>(*p - '0');
    if (p == end && p != digits) {
        if (value > (negative ? 2147483648ull : 2147483647ull)) return {false, false, 0};
        return {false, true, static_cast<std::uint32_t>(negative ? 0 - value : value)};
    }
    bool dot = p < end && *p == '.';
    for (const char* q = p; !dot && q < end; ++q) dot = *q == '.';
    if (dot) {
        const auto bits = ParseFloatBits(token);
        return {true, bits.has_value(), bits.value_or(0)};
    }
    const auto integer = ParseInteger(token);
    return {false, integer.has_value(), static_cast<std::uint32_t>(integer.value_or(0))};
}

// The byte-by-byte short scan, for the last bytes of a text, where eight-byte loads would
// read past its end.
TShortNumber detail::ScanShortNumberBytewise(const char* const begin, const char* const end)
{
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    std::uint64_t digits = 0;
    int count = 0;  // significant digits
    const char* const intBegin = p;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) {
        if (count == 15) return {};
        if (digits || *p != '0') ++count;
        digits = digits * 10 + static_cast<unsigned>(*p - '0');
    }
    if (p == end || *p != '.') {
        if (p == intBegin) return {};
        if (!detail::FitsInt32(digits, negative)) return {};
        return {static_cast<std::size_t>(p - begin), {false, true, static_cast<std::uint32_t>(negative ? 0 - digits : digits)}};
    }
    std::int64_t exponent = 0;
    for (++p; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) {
        if (count == 15) return {};
        if (digits || *p != '0') ++count;
        digits = digits * 10 + static_cast<unsigned>(*p - '0');
        --exponent;
    }
    return detail::FinishShortFloat(begin, p, end, negative, digits, exponent);
}

std::size_t ScanShortNumber(const char* const begin, const char* const end, TNumber& number)
{
    const TShortNumber r = detail::ScanShortNumberAt(begin, end);
    if (r.Used) number = r.Number;
    return r.Used;
}

} // namespace vantrel
