#include "FormatInteger.h"

#include "PpState.h"

#include "vantrel/text/AsciiCase.h"
#include "vantrel/text/IntegerToken.h"

namespace vantrel::preprocess {

namespace {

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

std::optional<std::int32_t> ParseFormatInteger(std::string_view token) { return ParseIntegerToken(token); }

std::size_t ConstantDefinitionEnd(std::string_view text, std::size_t at, std::string_view* name, std::int32_t* value)
{
    if (!StartsWithUpper(text, at, "#DEFINE")) return std::string_view::npos;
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
