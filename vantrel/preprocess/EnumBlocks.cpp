// enum { a, b = 5, c }; blocks, as configs written back from a binarized config begin:
// the members count up from 0, "=" sets the next value, and each member becomes a constant
// record of the format, written as the compiler reads one: #define NAME VALUE.
#include "FormatInteger.h"
#include "PpState.h"

namespace vantrel::preprocess::detail {

namespace {

constexpr auto npos = std::string_view::npos;

// Blanks and comments between the parts of a block.
std::size_t SkipFill(std::string_view t, std::size_t i, int file)
{
    for (;;) {
        while (i < t.size() && IsBlank(t[i])) ++i;
        if (t.substr(i, 2) == "//") {
            i = LineEnd(t, i);
        } else if (t.substr(i, 2) == "/*") {
            const std::size_t end = SkipBlockComment(t, i);
            if (end == npos) Fail("Error on comment", "/* without */: the comment opened here is not closed", file, i);
            i = end;
        } else {
            return i;
        }
    }
}

// A member's value: the text up to the "," or "}" that ends it.
std::size_t ValueEnd(std::string_view t, std::size_t i)
{
    int depth = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (depth <= 0 && (c == ',' || c == '}')) return i;
    }
    return i;
}

// The 1-based place of the member at `member` in the block at `at`, for the errors of an
// unnamed one.
std::size_t Ordinal(std::string_view t, std::size_t at, std::size_t member)
{
    std::size_t n = 1;
    for (std::size_t k = at; k < member; ++k) n += t[k] == ',';
    return n;
}

} // namespace

/* enum -> ENUM { [member {, member} [,]] } [;]     member -> [NAME] [= expression] */
std::size_t EnumBlock(TState& s, int file, std::size_t at)
{
    const std::string_view t = s.Map.Files[static_cast<std::size_t>(file)].Text();
    std::size_t i = SkipFill(t, at + 4, file);
    if (i >= t.size() || t[i] != '{') return npos;
    i = SkipFill(t, i + 1, file);
    std::int64_t next = 0;
    while (i < t.size() && t[i] != '}') {
        const std::size_t nameAt = i;
        while (i < t.size() && IsIdentChar(t[i])) ++i;
        // A member without a name ("a, , b") is the unnamed constant of a binarized config.
        const bool unnamed = i == nameAt && (t[i] == ',' || t[i] == '=');
        if (!unnamed && (i == nameAt || !IsIdentStart(t[nameAt])))
            Fail("Error on enum", "a member name expected, found " + Printable(t.substr(nameAt, 1)), file, nameAt);
        const std::string name(t.substr(nameAt, i - nameAt));
        const std::string shown = unnamed ? "Error on enum member " + std::to_string(Ordinal(t, at, nameAt))
                                          : "Error on enum member " + name;
        i = SkipFill(t, i, file);
        std::int64_t value = next;
        if (i < t.size() && t[i] == '=') {
            const std::size_t end = ValueEnd(t, i + 1);
            value = EvaluateCondition(s, t.substr(i + 1, end - i - 1), file, i + 1, shown);
            i = end;
        }
        if (value < INT32_MIN || value > INT32_MAX) Fail(shown, std::to_string(value) + " is beyond 32 bits", file, nameAt);
        if (unnamed) {
            // Written in the numeric form, which records a constant with an empty name;
            // -200 is the one value that form reads as a name.
            if (value == -200) Fail(shown, "an unnamed member cannot have the value -200", file, nameAt);
            EmitAt(s, file, nameAt, "#define " + std::to_string(value) + "\r\n");
        } else {
            if (ParseFormatInteger(name)) Fail(shown, "the format would read this name as a number", file, nameAt);
            TMacro m;
            m.Constant = true;
            m.Value = value;
            m.File = file;
            m.Offset = nameAt;
            DefineMacro(s, name, std::move(m));
            EmitAt(s, file, nameAt, "#define " + name + " " + std::to_string(value) + "\r\n");
        }
        next = value + 1;
        i = SkipFill(t, i, file);
        if (i < t.size() && t[i] == ',') {
            i = SkipFill(t, i + 1, file);
        } else if (i >= t.size() || t[i] != '}') {
            Fail("Error on enum", "',' or '}' expected after the member " + name, file, i);
        }
    }
    if (i >= t.size()) Fail("Error on enum", "the text ends before the '}' of the enum", file, at);
    ++i;
    std::size_t j = i;
    while (j < t.size() && IsBlank(t[j])) ++j;
    if (j < t.size() && t[j] == ';') i = j + 1;
    s.Lex.LastSignificant = ';';
    return i;
}

} // namespace vantrel::preprocess::detail
