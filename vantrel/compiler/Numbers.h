// The exact number conversions of the source language.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel {

// Decimal (optional sign) or hexadecimal ($, x, X, 0x, 0X; no sign) 32-bit integer.
std::optional<std::int32_t> ParseInteger(std::string_view token);

// Decimal float read at 64-bit significand precision, then rounded once to single
// precision (ties to even). Gives the IEEE single bit pattern; nullopt on a syntax
// error or when the value exceeds the single range.
std::optional<std::uint32_t> ParseFloatBits(std::string_view token);
// The same conversion through exact big-integer arithmetic only, without the shortcut for
// short decimals; for checking the shortcut.
std::optional<std::uint32_t> ParseFloatBitsExact(std::string_view token);

// A number token of the source: a '.' anywhere makes it a float, else an integer.
struct TNumber {
    bool IsFloat;
    bool Ok;
    std::uint32_t Bits;  // the integer's two's complement or the float's bit pattern
};
TNumber ParseNumberToken(std::string_view token);
// The common short number (sign, decimal digits, optional fraction and small exponent) read
// straight from the text: gives the bytes it read, or 0 when the token needs the full
// readers. The caller checks that the token really ends there.
std::size_t ScanShortNumber(const char* p, const char* end, TNumber& number);
// The same, with the number and the bytes it read given back together (ShortNumber.h).
struct TShortNumber {
    std::size_t Used;  // 0: the token needs the full readers
    TNumber Number;
};

} // namespace vantrel
