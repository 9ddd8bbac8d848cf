#include "FormatInteger.h"

#include "PpState.h"

namespace vantrel::preprocess {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> ParseHex(std::string_view digits)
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

bool IsKeywordAt(std::string_view text, std::size_t at, std::string_view upper)
{
    if (text.size() - at < upper.size()) return false;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        char c = text[at + i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

// As the compiler skips blanks: line breaks too.
std::size_t SkipBlanks(std::string_view text, std::size_t i)
{
    while (i < text.size() && detail::IsBlank(text[i])) ++i;
    return i;
}

std::size_t TokenEnd(std::string_view text, std::size_t i)
{
    while (i < text.size() && !detail::IsCompilerDelimiter(text[i])) ++i;
    return i;
}

} // namespace

std::optional<std::int32_t> ParseFormatInteger(std::string_view token)
{
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    if (token.empty()) return std::nullopt;
    const char c = token[0];
    if (c == '$' || c == 'x' || c == 'X') return ParseHex(token.substr(1));
    if (c == '0' && token.size() >= 2 && (token[1] == 'x' || token[1] == 'X')) return ParseHex(token.substr(2));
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
        if (value > 2147483648ull) value = 2147483649ull;
    }
    if (negative) {
        if (value > 2147483648ull) return std::nullopt;
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
    }
    if (value > 2147483647ull) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::size_t ConstantDefinitionEnd(std::string_view text, std::size_t at, std::string_view* name, std::int32_t* value)
{
    if (!IsKeywordAt(text, at, "#DEFINE")) return std::string_view::npos;
    std::size_t i = SkipBlanks(text, at + 7);
    const std::size_t nameEnd = TokenEnd(text, i);
    const std::string_view token = text.substr(i, nameEnd - i);
    if (token.empty()) return std::string_view::npos;
    const auto numeric = ParseFormatInteger(token);
    if (numeric && *numeric != -200) {
        if (name) *name = {};
        if (value) *value = *numeric;
        return nameEnd;
    }
    i = SkipBlanks(text, nameEnd);
    const std::size_t valueEnd = TokenEnd(text, i);
    const auto v = ParseFormatInteger(text.substr(i, valueEnd - i));
    if (!v) return std::string_view::npos;
    if (name) *name = token;
    if (value) *value = *v;
    return valueEnd;
}

std::size_t ConstantLineEnd(std::string_view text, std::size_t at, std::string_view* name, std::int32_t* value)
{
    const std::size_t end = ConstantDefinitionEnd(text, at, name, value);
    if (end == std::string_view::npos) return end;
    std::size_t i = end;
    while (i < text.size() && detail::IsSpace(text[i])) ++i;
    if (i < text.size() && text[i] == ';') ++i;
    while (i < text.size() && detail::IsSpace(text[i])) ++i;
    if (i == text.size() || text[i] == '\r' || text.substr(i, 2) == "//") return end;
    return std::string_view::npos;
}

} // namespace vantrel::preprocess
