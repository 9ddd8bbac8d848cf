// The integer syntax of the config format: decimal with an optional sign, or hexadecimal after
// $, x, X, 0x or 0X (no sign, at most 8 digits after leading zeros, the 32 bits taken as
// signed). Header-only, so that the preprocessing stage reads constants exactly as the
// compiler does without depending on the compiler's library.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel::integer_token {

inline int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline std::optional<std::int32_t> ParseHex(std::string_view digits)
{
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        if (significant > 0 || d != 0) ++significant;
        if (significant > 8) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return static_cast<std::int32_t>(value);
}

} // namespace vantrel::integer_token

namespace vantrel {

// Leading spaces are allowed; anything else that is no part of the syntax fails.
inline std::optional<std::int32_t> ParseIntegerToken(std::string_view token)
{
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    if (token.empty()) return std::nullopt;
    const char c = token[0];
    if (c == '$' || c == 'x' || c == 'X') return integer_token::ParseHex(token.substr(1));
    if (c == '0' && token.size() >= 2 && (token[1] == 'x' || token[1] == 'X'))
        return integer_token::ParseHex(token.substr(2));

    bool negative = false;
    std::size_t i = 0;
    if (c == '+' || c == '-') {
        negative = c == '-';
        i = 1;
    }
    if (i == token.size()) return std::nullopt;
    std::uint64_t value = 0;
    for (; i < token.size(); ++i) {
        const char d = token[i];
        if (d < '0' || d > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(d - '0');
        if (value > 2147483648ull) value = 2147483649ull;  // out of range; keep checking syntax
    }
    if (negative) {
        if (value > 2147483648ull) return std::nullopt;
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
    }
    if (value > 2147483647ull) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace vantrel
