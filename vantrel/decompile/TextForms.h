// How single values and names are written as source text, so that the compiler reads
// them back to the very same bytes; and which ones cannot be written at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::decompile {

// The shortest decimal text, always with a '.', that the compiler's own float reading
// turns back into these 32 bits (-0.0 and subnormals included); nullopt for NaN and
// infinities, which no source can hold.
std::optional<std::string> FloatText(std::uint32_t bits);
// The same by trying every digit count in turn: slow, for checking FloatText.
std::optional<std::string> FloatTextBySearch(std::uint32_t bits);

// A quoted string: the text between quotation marks, each quotation mark doubled.
void AppendQuoted(std::string& out, std::string_view text);

// Empty when the string can be written inside quotation marks; otherwise why not (the
// loading of a source turns every lone CR or LF into CR LF).
std::string StringProblem(std::string_view text);

// The quick tests behind StringProblem, ClassNameProblem and EntryKeywordProblem: true
// where they find a problem.
bool HoldsLoneLineBreak(std::string_view text);
bool HoldsDelimiter(std::string_view name);
bool ReadsAsKeyword(std::string_view name);
// All three at once, in one look at each byte.
struct TStringJudgement {
    bool NoName;    // HoldsDelimiter
    bool NoString;  // HoldsLoneLineBreak
    bool Keyword;   // ReadsAsKeyword
};
TStringJudgement JudgeString(std::string_view s);

// A loaded source loses leading bytes up to 0x20 and refuses a leading byte-order mark.
bool CutAtTextStart(std::string_view name);
inline bool IsFiniteFloat(std::uint32_t bits) { return (bits & 0x7F800000u) != 0x7F800000u; }

// Empty when the name can stand as a class or base-class name (any bare token, the empty
// one included); otherwise why not.
std::string ClassNameProblem(std::string_view name);
// The same for the name of a value or array entry, which must not read as the class
// keyword or as the start of a constant definition.
std::string EntryNameProblem(std::string_view name);
// Only the keyword part of that, for a name already known to be a bare token.
std::string EntryKeywordProblem(std::string_view name);
// The same for a constant's name; a name that reads as an integer (other than -200) makes
// the numeric form and is reported by ConstantInexact instead.
std::string ConstantNameProblem(std::string_view name);
// Empty when some #define line gives exactly this constant record; otherwise why none does.
std::string ConstantInexact(std::string_view name, std::int32_t value);

} // namespace vantrel::decompile
