#include "Reasons.h"

#include "vantrel/text/AsciiCase.h"
#include "Numbers.h"

#include <algorithm>

namespace vantrel::detail {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsDelimiterChar(char c) { return kCharClass[static_cast<unsigned char>(c)] & kDelimiter; }
bool IsLineBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TokenFrom(const TCompileState& s, std::int32_t pos)
{
    std::int32_t end = pos;
    while (end < s.Length && !IsDelimiterChar(s.Text[end])) ++end;
    return {s.Text + pos, static_cast<std::size_t>(end - pos)};
}

// The first position after pos that is no blank, or the length.
std::int32_t AfterBlanks(const TCompileState& s, std::int32_t pos)
{
    while (pos < s.Length && (kCharClass[static_cast<unsigned char>(s.Text[pos])] & kBlank)) ++pos;
    return pos;
}

// ---------------------------------------------------------------- numbers

bool AllDigits(std::string_view t) { return !t.empty() && std::all_of(t.begin(), t.end(), IsDigit); }

// What the float grammar reads, so that a token that fails only on its range says so.
struct TFloatShape {
    bool Syntax = false;      // sign, digits, ".", digits, exponent, and nothing after
    bool LongExponent = false;
};

TFloatShape ShapeOfFloat(std::string_view t)
{
    TFloatShape shape;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t intBegin = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    bool dot = false;
    if (i < t.size() && t[i] == '.') {
        dot = true;
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i;
    }
    if (i == intBegin && !dot) return shape;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        int exponent = 0;
        while (i < t.size() && IsDigit(t[i])) {
            if (exponent >= 500) shape.LongExponent = true;
            exponent = std::min(exponent * 10 + (t[i] - '0'), 100000);
            ++i;
        }
    }
    shape.Syntax = i == t.size();
    return shape;
}

std::string QuoteHint(bool inValue)
{
    return inValue ? "; a bare value that starts with a digit, '-' or '.' is read as a number, so a text is written in quotes"
                   : "";
}

std::string IntegerReason(std::string_view t, bool inValue)
{
    const std::string shown = Shown(t);
    if (t.empty()) return "a number expected";
    if (t == "-" || t == "+") return "'" + shown + "' alone is no number";
    std::string_view digits = t;
    if (t[0] == '-' || t[0] == '+') digits.remove_prefix(1);
    if (AllDigits(digits)) return shown + " is beyond the 32-bit integers (-2147483648 to 2147483647)";
    std::string_view hex;
    if (digits.starts_with("0x") || digits.starts_with("0X"))
        hex = digits.substr(2);
    else if (digits[0] == '$' || digits[0] == 'x' || digits[0] == 'X')
        hex = digits.substr(1);
    else
        hex = std::string_view();
    const bool hexPrefix = hex.data() != nullptr;
    if (hexPrefix && digits.size() != t.size()) return shown + ": a hexadecimal number takes no sign";
    if (hexPrefix && hex.empty()) return shown + ": hexadecimal digits expected after the prefix";
    if (hexPrefix && std::all_of(hex.begin(), hex.end(), IsHexDigit)) {
        return shown + " has more than 8 hexadecimal digits (32 bits)";
    }
    if (hexPrefix) return shown + " is no hexadecimal number" + QuoteHint(inValue);
    const std::size_t e = digits.find_first_of("eE");
    if (e != std::string_view::npos && e > 0 && AllDigits(digits.substr(0, e)) && ShapeOfFloat(t).Syntax)
        return shown + " has an exponent but no '.': it is read as an integer, and a float is written with a '.' (" +
               std::string(t.substr(0, t.size() - digits.size() + e)) + "." + std::string(digits.substr(e)) + ")";
    return shown + " is no number" + QuoteHint(inValue);
}

std::string FloatReason(std::string_view t, bool inValue)
{
    const std::string shown = Shown(t);
    const TFloatShape shape = ShapeOfFloat(t);
    if (shape.Syntax && shape.LongExponent) return "the exponent of " + shown + " has too many digits";
    if (shape.Syntax) return shown + " is beyond the range of a 32-bit float (about 3.4e38)";
    if (std::count(t.begin(), t.end(), '.') > 1) return shown + " holds more than one '.'" + QuoteHint(inValue);
    return shown + " is no number" + QuoteHint(inValue);
}

// ---------------------------------------------------------------- entries

// "name = two words": the failed entry at namePos follows an unquoted word that follows a
// "=" on the same line.
bool AfterUnquotedWords(const TCompileState& s, std::int32_t namePos)
{
    std::int32_t i = namePos;
    bool word = false;
    for (;;) {
        while (i > 0 && IsLineBlank(s.Text[i - 1])) --i;
        if (i == 0) return false;
        const char c = s.Text[i - 1];
        if (c == '=') return word;
        if (IsDelimiterChar(c) || c == '"') return false;
        while (i > 0 && !IsDelimiterChar(s.Text[i - 1])) --i;
        word = true;
    }
}

} // namespace

std::string Shown(std::string_view text)
{
    constexpr std::size_t kMaxShown = 60;
    const bool cut = text.size() > kMaxShown;
    if (cut) {
        // not inside a UTF-8 sequence
        std::size_t n = kMaxShown;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        text = text.substr(0, n);
    }
    std::string shown = EscapeControlBytes(text);
    if (cut) shown += "...";
    return shown;
}

std::string FoundAt(const TCompileState& s, std::int32_t pos)
{
    if (pos >= s.Length) return "the end of the text";
    const char c = s.Text[pos];
    if (c == '/' && pos + 1 < s.Length && s.Text[pos + 1] == '/') return "a comment";
    if (c == '"') return "a quoted string";
    if (IsDelimiterChar(c)) return std::string("'") + c + "'";
    return Shown(TokenFrom(s, pos));
}

std::string NumberReason(std::string_view token, bool inValue)
{
    return token.find('.') != std::string_view::npos ? FloatReason(token, inValue) : IntegerReason(token, inValue);
}

std::string ValueEntryReason(const TCompileState& s, std::string_view name, std::int32_t namePos, std::int32_t pos)
{
    const std::string shown = Shown(name);
    if (name.empty()) {
        if (pos < s.Length && s.Text[pos] == ';') return "a stray ';': a statement was expected here";
        if (pos < s.Length && s.Text[pos] == '/') return "a '/' where a statement starts: a comment is written //";
        return "a name expected where a statement starts, found " + FoundAt(s, pos);
    }
    if (pos >= s.Length) return "the text ends after " + shown + "; '=' expected";
    const std::string expected = "'=' expected after " + shown;
    if (name[0] == '#')
        return expected + ": a line that starts with '#' and is no #define is read as an entry";
    if (name[0] == '"') return expected + ": a quoted text cannot be a name (two strings in a row?)";
    if (s.Text[pos] == '[') return expected + ": an array's name is followed by [] with nothing between";
    if (AfterUnquotedWords(s, namePos)) return expected + ": a value of several words is written in quotes";
    if (!IsDelimiterChar(s.Text[pos]) && s.Text[pos] != '"') {
        const std::int32_t after = AfterBlanks(s, pos + static_cast<std::int32_t>(TokenFrom(s, pos).size()));
        if (after < s.Length && (s.Text[after] == '{' || s.Text[after] == ':'))
            return expected + ": a class header starts with the keyword class";
    }
    return expected;
}

std::string ConstantReason(const TCompileState& s, std::string_view name, std::int32_t pos)
{
    if (name.empty()) return "a name expected after #define, found " + FoundAt(s, pos);
    const std::string_view token = TokenFrom(s, pos);
    if (token.empty()) return "a value expected after #define " + Shown(name) + ", found " + FoundAt(s, pos);
    const std::string shown = Shown(token);
    if (token.find('.') != std::string_view::npos) {
        const TNumber n = ParseNumberToken(TrimControls(token));
        if (n.Ok) return "a #define value is an integer, and " + shown + " is a float";
    }
    const char c = token[0];
    if (IsDigit(c) || c == '-' || c == '+' || c == '$') return IntegerReason(TrimControls(token), false);
    if (c == '(') return shown + ": a #define value is one integer, not an expression";
    return shown + " is no integer: a #define value is one integer";
}

std::string ClassHeaderReason(const TCompileState& s, std::string_view name, bool hasBase, std::string_view base,
                              std::int32_t pos)
{
    const bool atEnd = pos >= s.Length;
    const char c = atEnd ? '\0' : s.Text[pos];
    if (name.empty() && !hasBase) {
        if (c == '=') return "class is a keyword: a property cannot be named class";
        return "a class name expected after class, found " + FoundAt(s, pos);
    }
    if (hasBase && base.empty()) return "a base class name expected after ':', found " + FoundAt(s, pos);
    if (atEnd) return "the text ends after the class header; '{' expected";
    const std::string expected = "'{' expected after the class header, found " + FoundAt(s, pos);
    if (c == ';') return expected + ": a class needs a body, even an empty one, class NAME {};";
    if (c == '/' && pos + 1 < s.Length && s.Text[pos + 1] == '/')
        return expected + ": a comment cannot stand between a class header and its '{'";
    return expected;
}

std::string ElementReason(const TCompileState& s, std::string_view name, std::int32_t pos, bool nestedAllowed)
{
    const std::string list = "the list of " + Shown(name);
    const char c = s.Text[pos];
    switch (c) {
    case '{': return nestedAllowed ? "'{' in " + list : "lists nest one level deep: a '{' inside a nested list of " + Shown(name);
    case ';': return "';' in " + list + ": elements are separated by ',' (or is the list's '}' missing?)";
    case '/': return "'/' in " + list + ": a text that holds '/' is written in quotes";
    default: return std::string("'") + c + "' cannot stand in a list: is the '}' of " + list + " missing?";
    }
}

} // namespace vantrel::detail
