// fuzz_numbers: any bytes as a number token. The integer and float readers must agree
// with plain readings of the number rules, the fast float path with the exact one, and
// the short-number scan with the full readers on what it scanned.
#include "FuzzCheck.h"
#include "vantrel/compiler/Numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

using namespace vantrel;
using namespace vantrel::fuzz;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decimal with an optional sign, or unsigned hexadecimal after $, x, X, 0x or 0X with at
// most 8 digits after leading zeros.
std::optional<std::int32_t> ExpectedInteger(std::string_view t)
{
    std::size_t prefix = 0;
    if (t.substr(0, 2) == "0x" || t.substr(0, 2) == "0X") prefix = 2;
    else if (!t.empty() && (t[0] == '$' || t[0] == 'x' || t[0] == 'X')) prefix = 1;
    if (prefix && t.size() > prefix) {
        std::uint64_t v = 0;
        int significant = 0;
        for (char c : t.substr(prefix)) {
            if (HexValue(c) < 0) return std::nullopt;
            if (v || c != '0') ++significant;
            v = v * 16 + static_cast<unsigned>(HexValue(c));
            if (significant > 8) return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i == t.size()) return std::nullopt;
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t[i])) return std::nullopt;
        v = v * 10 + (t[i] - '0');
        if (v > 2147483648LL) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// The float syntax; the value read to the 64-bit significand of long double first and
// rounded to single from there. Empty when the rules leave the token open to reading.
struct TExpectedFloat {
    bool Settled = true;
    std::optional<std::uint32_t> Bits;
};

TExpectedFloat ExpectedFloat(std::string_view t)
{
    std::size_t i = 0;
    std::string c = "0";
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) c.insert(0, 1, t[i++]);
    bool any = false;
    for (; i < t.size() && IsDigit(t[i]); ++i) c += t[i], any = true;
    c += '.';
    if (i < t.size() && t[i] == '.') {
        any = true;
        for (++i; i < t.size() && IsDigit(t[i]); ++i) c += t[i];
    }
    c += '0';
    if (!any) return {};
    long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            negative = t[i++] == '-';
            if (i == t.size() || !IsDigit(t[i])) return {false, {}};  // a sign alone: open
        }
        for (; i < t.size() && IsDigit(t[i]) && exponent < 500; ++i)
            exponent = exponent * 10 + (t[i] - '0');
        if (negative) exponent = -exponent;
    }
    if (i != t.size()) return {};
    c += "e" + std::to_string(exponent);
    long double wide = std::strtold(c.c_str(), nullptr);
    float single = static_cast<float>(wide);
    if (std::isinf(single)) return {};
    std::uint32_t bits;
    std::memcpy(&bits, &single, 4);
    return {true, bits};
}

bool SameNumber(const TNumber& a, const TNumber& b)
{
    return a.IsFloat == b.IsFloat && a.Ok == b.Ok && (!a.Ok || a.Bits == b.Bits);
}

std::optional<std::uint32_t> AsBits(std::optional<std::int32_t> v)
{
    if (!v) return std::nullopt;
    return static_cast<std::uint32_t>(*v);
}

std::string Hex(std::optional<std::uint32_t> v)
{
    if (!v) return "fails";
    char s[16];
    std::snprintf(s, sizeof s, "%08X", *v);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view token(reinterpret_cast<const char*>(data), size);
    // Tokens never hold blanks; a leading one is left to the reader.
    if (!token.empty() && static_cast<unsigned char>(token[0]) <= 0x20) return 0;

    const auto integer = ParseInteger(token);
    const auto expectedInteger = ExpectedInteger(token);
    Expect(integer == expectedInteger, "the integer reader follows the integer rules",
           std::string(token) + ": " + Hex(AsBits(integer)) + " vs " +
               Hex(AsBits(expectedInteger)));

    const auto fast = ParseFloatBits(token);
    const auto exact = ParseFloatBitsExact(token);
    Expect(fast == exact, "the float shortcut agrees with the exact path",
           std::string(token) + ": " + Hex(fast) + " vs " + Hex(exact));
    const TExpectedFloat expected = ExpectedFloat(token);
    if (expected.Settled)
        Expect(exact == expected.Bits, "the float reader rounds via the 64-bit significand",
               std::string(token) + ": " + Hex(exact) + " vs " + Hex(expected.Bits));

    const TNumber number = ParseNumberToken(token);
    const bool isFloat = token.find('.') != std::string_view::npos;
    Expect(number.IsFloat == isFloat, "a '.' anywhere makes a float");
    const auto bits = isFloat ? fast : AsBits(integer);
    Expect(number.Ok == bits.has_value() && (!number.Ok || number.Bits == *bits),
           "the number token reads as its reader says");

    TNumber scanned{};
    const std::size_t n = ScanShortNumber(token.data(), token.data() + token.size(), scanned);
    Expect(n <= token.size(), "the short scan stays within the bytes");
    if (n > 0)
        Expect(SameNumber(scanned, ParseNumberToken(token.substr(0, n))),
               "the short scan reads what the full readers read", std::string(token.substr(0, n)));
    return 0;
}
