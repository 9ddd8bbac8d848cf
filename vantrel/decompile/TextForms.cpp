#include "TextForms.h"

#include "vantrel/text/AsciiCase.h"
#include "vantrel/compiler/Numbers.h"

#include <array>
#include <charconv>
#include <cstring>

namespace vantrel::decompile {

namespace {

// ---------------------------------------------------------------- floats

// A decimal m x 10^q with its digits written out: plain or with an exponent, whichever is
// shorter (plain on a tie), always holding a '.'.
std::string DecimalText(bool negative, std::uint64_t m, int q)
{
    while (m % 10 == 0 && m != 0) {
        m /= 10;
        ++q;
    }
    const std::string digits = std::to_string(m);
    const int n = static_cast<int>(digits.size());
    const int e = n - 1 + q;  // exponent of the first digit
    std::string plain;
    if (e >= 0 && e + 1 >= n) {
        plain.append(digits).append(static_cast<std::size_t>(e + 1 - n), '0').append(".0");
    } else if (e >= 0) {
        const auto whole = static_cast<std::size_t>(e + 1);
        plain.append(digits, 0, whole).append(".").append(digits, whole);
    } else {
        plain.append("0.").append(static_cast<std::size_t>(-e - 1), '0').append(digits);
    }
    std::string sci;
    sci.append(digits, 0, 1).append(".").append(n > 1 ? std::string_view(digits).substr(1) : "0");
    sci.append("e").append(std::to_string(e));
    std::string out = negative ? "-" : "";
    out.append(sci.size() < plain.size() ? sci : plain);
    return out;
}

bool ReadsBack(const std::string& text, std::uint32_t bits)
{
    const auto back = ParseFloatBits(text);
    return back && *back == bits;
}

// The digits and exponent of a decimal in scientific form ("d.ddde-x"), as m x 10^q.
void SplitScientific(std::string_view s, std::uint64_t& m, int& q)
{
    const std::size_t ePos = s.find('e');
    m = 0;
    int digits = 0;
    for (char c : s.substr(0, ePos))
        if (c != '.') m = m * 10 + static_cast<std::uint64_t>(c - '0'), ++digits;
    int e10 = 0;
    std::from_chars(s.data() + ePos + 1 + (s[ePos + 1] == '+'), s.data() + s.size(), e10);
    q = e10 - (digits - 1);
}

std::size_t DigitCount(std::uint64_t m)
{
    std::size_t n = 1;
    while (m >= 10) m /= 10, ++n;
    return n;
}

} // namespace

std::optional<std::string> FloatTextBySearch(std::uint32_t bits)
{
    if ((bits & 0x7F800000u) == 0x7F800000u) return std::nullopt;
    const bool negative = (bits & 0x80000000u) != 0;
    if ((bits & 0x7FFFFFFFu) == 0) return negative ? "-0.0" : "0.0";
    float f;
    std::memcpy(&f, &bits, 4);
    const double magnitude = negative ? -static_cast<double>(f) : static_cast<double>(f);
    // For each digit count the correctly rounded decimal and its two neighbours: near a
    // power of two the nearest one may fall outside while a neighbour reads back.
    for (int p = 1; p <= 17; ++p) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, p - 1);
        std::uint64_t m;
        int q;
        SplitScientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), m, q);
        for (std::uint64_t c : {m, m - 1, m + 1}) {
            if (c == 0) continue;
            std::string text = DecimalText(negative, c, q);
            if (ReadsBack(text, bits)) return text;
        }
    }
    // Not reached for any finite float; the exact expansion reads back in any case.
    char buf[256];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f), std::chars_format::scientific, 120);
    std::string text(buf, r.ptr);
    if (ReadsBack(text, bits)) return text;
    return std::nullopt;
}

// The shortest decimal of a correctly rounding reader is the answer unless the compiler's
// two roundings make a shorter one read back too. That can only be a decimal within 2^-64 of
// a midpoint between this float and a neighbour, and such a decimal is the midpoint's
// 17-digit form with its trailing zeros dropped: two candidates to try, not a search.
std::optional<std::string> FloatText(std::uint32_t bits)
{
    if ((bits & 0x7F800000u) == 0x7F800000u) return std::nullopt;
    const bool negative = (bits & 0x80000000u) != 0;
    if ((bits & 0x7FFFFFFFu) == 0) return negative ? "-0.0" : "0.0";
    const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    float f;
    std::memcpy(&f, &magnitude, 4);
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    std::uint64_t m;
    int q;
    SplitScientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), m, q);
    std::string best = DecimalText(negative, m, q);
    if (!ReadsBack(best, bits)) return FloatTextBySearch(bits);
    std::size_t bestDigits = DigitCount(m);
    for (const std::uint32_t neighbour : {magnitude - 1, magnitude + 1}) {
        if (neighbour == 0x7F800000u) continue;  // beyond the largest float no text reads back
        float g;
        std::memcpy(&g, &neighbour, 4);
        const double midpoint = (static_cast<double>(f) + static_cast<double>(g)) / 2;  // exact in double
        r = std::to_chars(buf, buf + sizeof buf, midpoint, std::chars_format::scientific, 16);
        SplitScientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), m, q);
        while (m % 10 == 0 && m != 0) m /= 10, ++q;
        if (m == 0 || DigitCount(m) >= bestDigits) continue;
        std::string text = DecimalText(negative, m, q);
        if (ReadsBack(text, bits)) {
            best = std::move(text);
            bestDigits = DigitCount(m);
        }
    }
    return best;
}

// ---------------------------------------------------------------- strings and names

void AppendQuoted(std::string& out, std::string_view text)
{
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        out.append(text, from, i + 1 - from);
        out += '"';
        from = i + 1;
    }
    out.append(text, from, text.size() - from);
    out += '"';
}

bool HoldsLoneLineBreak(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return true;
        if (c == '\n' && (i == 0 || text[i - 1] != '\r')) return true;
    }
    return false;
}

bool CutAtTextStart(std::string_view name)
{
    return (!name.empty() && static_cast<unsigned char>(name[0]) <= 0x20) || name.starts_with("\xEF\xBB\xBF");
}

std::string StringProblem(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return "the string holds a lone CR";
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return "the string holds a lone LF";
    }
    return {};
}

namespace {

// The bytes that end a bare token, as the reader of the source sees them.
const char* DelimiterName(char c)
{
    switch (c) {
    case ' ': return "a blank";
    case '\t': return "a TAB";
    case '\r': return "a CR";
    case '\n': return "an LF";
    case '=': return "'='";
    case '[': return "'['";
    case ':': return "':'";
    case '{': return "'{'";
    case ',': return "','";
    case ';': return "';'";
    case '}': return "'}'";
    case '/': return "'/'";
    default: return nullptr;
    }
}

// A name as a message shows it: its first bytes, and an ellipsis when it is longer, so that
// a message stays a line.
std::string Cut(std::string_view name)
{
    constexpr std::size_t kShownBytes = 60;
    if (name.size() <= kShownBytes) return std::string(name);
    std::size_t n = kShownBytes;  // not inside a UTF-8 sequence
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    return std::string(name.substr(0, n)) + "\xE2\x80\xA6";  // U+2026
}

std::string Quoted(std::string_view name)
{
    std::string q;
    AppendQuoted(q, Cut(name));
    return q;
}

} // namespace

namespace {

enum : std::uint8_t { kDelimiterByte = 1, kLineBreakByte = 2 };
constexpr auto kByteKinds = [] {
    std::array<std::uint8_t, 256> t{};
    for (unsigned char c : {' ', '\t', '\r', '\n', '=', '[', ':', '{', ',', ';', '}', '/'}) t[c] |= kDelimiterByte;
    t['\r'] |= kLineBreakByte;
    t['\n'] |= kLineBreakByte;
    return t;
}();

std::uint8_t KindsIn(std::string_view s)
{
    std::uint8_t kinds = 0;
    for (char c : s) kinds |= kByteKinds[static_cast<unsigned char>(c)];
    return kinds;
}

} // namespace

bool HoldsDelimiter(std::string_view name) { return (KindsIn(name) & kDelimiterByte) != 0; }

bool ReadsAsKeyword(std::string_view name)
{
    if (name.size() != 5 && name.size() < 7) return false;
    return EqualsUpper(name, "CLASS") || StartsWithUpper(name, 0, "#DEFINE");
}

TStringJudgement JudgeString(std::string_view s)
{
    const std::uint8_t kinds = KindsIn(s);
    return {(kinds & kDelimiterByte) != 0, (kinds & kLineBreakByte) != 0 && HoldsLoneLineBreak(s), ReadsAsKeyword(s)};
}

std::string ClassNameProblem(std::string_view name)
{
    for (char c : name)
        if (const char* d = DelimiterName(c))
            return "the name " + Quoted(name) + " holds " + d + ", which no source name can hold";
    return {};
}

std::string EntryNameProblem(std::string_view name)
{
    std::string problem = ClassNameProblem(name);
    return problem.empty() ? EntryKeywordProblem(name) : problem;
}

std::string EntryKeywordProblem(std::string_view name)
{
    if (!ReadsAsKeyword(name)) return {};
    if (EqualsUpper(name, "CLASS")) return "a property named " + Quoted(name) + " would be read as the class keyword";
    if (StartsWithUpper(name, 0, "#DEFINE"))
        return "a property named " + Quoted(name) + " would be read as a #define line";
    return {};
}

std::string ConstantNameProblem(std::string_view name) { return ClassNameProblem(name); }

std::string ConstantInexact(std::string_view name, std::int32_t value)
{
    if (name.empty()) {
        if (value == -200) return "a constant without a name and the value -200: \"#define -200\" takes a value of its own";
        return {};
    }
    const auto number = ParseInteger(name);
    if (number && *number != -200)
        return "the constant name " + Quoted(name) + " reads as a number, so \"#define " + Cut(name) +
               "\" makes a constant without a name";
    return {};
}

} // namespace vantrel::decompile
