#include "NumberExpression.h"

#include <cstdint>

namespace vantrel::detail {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }
bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '%' || c == '^'; }

// A number from text[i]: its end, or i when none starts there.
std::size_t NumberEnd(std::string_view t, std::size_t i)
{
    const std::size_t start = i;
    if (t[i] == '$' || (t[i] == '0' && i + 1 < t.size() && (t[i + 1] == 'x' || t[i + 1] == 'X'))) {
        i += t[i] == '$' ? 1 : 2;
        const std::size_t digits = i;
        while (i < t.size() && IsHexDigit(t[i])) ++i;
        return i > digits ? i : start;
    }
    std::size_t digits = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i) ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && IsDigit(t[i]); ++i) ++digits;
    if (digits == 0) return start;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < t.size() && (t[e] == '+' || t[e] == '-')) ++e;
        if (e < t.size() && IsDigit(t[e])) {
            while (e < t.size() && IsDigit(t[e])) ++e;
            i = e;
        }
    }
    return i;
}

} // namespace

bool IsArithmeticExpression(std::string_view t, std::vector<std::string_view>& names)
{
    names.clear();
    bool operand = true;  // an operand (or a sign or "(" before one) is expected
    bool joined = false;  // an operator or a parenthesis was met
    std::size_t depth = 0;
    for (std::size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (operand && (c == '+' || c == '-')) {
            ++i;  // a sign
        } else if (operand && c == '(') {
            ++depth;
            joined = true;
            ++i;
        } else if (operand && IsNameStart(c)) {
            const std::size_t start = i;
            while (i < t.size() && IsNameChar(t[i])) ++i;
            names.push_back(t.substr(start, i - start));
            operand = false;
        } else if (operand) {
            const std::size_t end = NumberEnd(t, i);
            if (end == i) return false;
            i = end;
            operand = false;
        } else if (IsOperator(c)) {
            operand = joined = true;
            ++i;
        } else if (c == ')' && depth > 0) {
            --depth;
            ++i;
        } else {
            return false;
        }
    }
    return !operand && depth == 0 && joined;
}

} // namespace vantrel::detail
