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

} // namespace vantrel
