// Where a message of a conversion points: a place in one of the user's own files, and the
// way the text got there (includes, macro uses). Plain data, shared by the conversion run,
// the preprocessing stage and the command-line converter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct TNote;

struct TSourceLocation {
    std::string File;                 // the file that holds the place, as it was opened
    std::int32_t Line = 0;            // 1-based; 0 = no place known
    std::int32_t Column = 0;          // 1-based byte column
    // Outermost last, one line each without a line end, for example
    // "included from cfg/config.cpp:12".
    std::vector<std::string> Context;
    // What the place needs said besides: for a place in a macro's body, where the macro
    // was used ("in the use of macro GUN").
    std::vector<TNote> Notes;
};

// Warnings kept with their text and place per run; the rest are only counted.
inline constexpr std::size_t kKeptWarnings = 1000;

// A remark that belongs to a message and points at a place of its own: the first of two
// names, where a class was opened, the use of a macro.
struct TNote {
    TSourceLocation Location;
    std::string Text;
};

// ---------------------------------------------------------------- warnings

// The kinds of warnings: one for each rule of the lenient reading, which reads what plain
// reading refuses, and one for each lint, which remarks on a source that compiles and
// changes nothing of it.
enum class TWarningKind : std::uint8_t {
    ListWithoutBrackets,  // lenient: name = {...} read as name[] = {...}
    LooseNumber,          // lenient: a number its conversion refuses, read as a float or a string
    UnquotedText,         // lenient: an unquoted text of several words read as one string
    SemicolonInList,      // lenient: ";" in a list read as ","
    StraySemicolon,       // lenient: a ";" where a statement starts, skipped
    UnclosedClass,        // lint: a class still open at the end of the text
    DuplicateName,        // lint: the same name twice in one class body
    MacroRedefined,       // preprocessing: a macro defined again with another body
    ConstantRedefined,    // lint: an integer constant defined again with another value
    Expression,           // lenient: an arithmetic expression of numbers read as a string
    SplitElement,         // lint: a list element of several words read as several elements
};

struct TWarningInfo {
    TWarningKind Kind;
    const char* Name;     // as in -Wno-NAME
    bool Lenient;         // a reading that plain reading refuses (not a lint)
    const char* Meaning;  // one line for --help
};

inline constexpr TWarningInfo kWarningInfo[] = {
    {TWarningKind::ListWithoutBrackets, "list-without-brackets", true, "name = {...} read as a list"},
    {TWarningKind::LooseNumber, "loose-number", true, "a number the format refuses, read as a float or a string"},
    {TWarningKind::UnquotedText, "unquoted-text", true, "an unquoted text of several words read as one string"},
    {TWarningKind::SemicolonInList, "semicolon-in-list", true, "\";\" in a list read as \",\""},
    {TWarningKind::StraySemicolon, "stray-semicolon", true, "a stray \";\" skipped"},
    {TWarningKind::UnclosedClass, "unclosed-class", false, "a class still open at the end of the text"},
    {TWarningKind::DuplicateName, "duplicate-name", false, "the same name twice in one class"},
    {TWarningKind::MacroRedefined, "macro-redefined", false, "a macro defined again with another body"},
    {TWarningKind::ConstantRedefined, "constant-redefined", false, "an integer constant defined again with another value"},
    {TWarningKind::Expression, "expression", true, "a number expression (1+2*0.5) read as a string"},
    {TWarningKind::SplitElement, "split-element", false, "list elements on one line with no ',' between them"},
};
inline constexpr std::size_t kWarningKinds = sizeof kWarningInfo / sizeof kWarningInfo[0];

inline const TWarningInfo& InfoOf(TWarningKind kind) { return kWarningInfo[static_cast<std::size_t>(kind)]; }

inline std::optional<TWarningKind> WarningKindNamed(std::string_view name)
{
    for (const TWarningInfo& info : kWarningInfo)
        if (name == info.Name) return info.Kind;
    return std::nullopt;
}

// A set of kinds, one bit each.
using TWarningSet = std::uint32_t;
inline constexpr TWarningSet kAllWarnings = (TWarningSet{1} << kWarningKinds) - 1;
constexpr TWarningSet BitOf(TWarningKind kind) { return TWarningSet{1} << static_cast<unsigned>(kind); }

// The warnings of the lenient readings, without the lints.
constexpr TWarningSet LenientWarnings()
{
    TWarningSet set = 0;
    for (const TWarningInfo& info : kWarningInfo)
        if (info.Lenient) set |= BitOf(info.Kind);
    return set;
}

// ---------------------------------------------------------------- messages

// An error or a warning of one run.
struct TDiagnostic {
    TSourceLocation Location;
    std::string Text;  // "Error on ..." for errors; for warnings the text after "warning: "
    TWarningKind Kind = TWarningKind::LooseNumber;  // for warnings
    std::vector<TNote> Notes{};
    bool AsError = false;  // a warning of a kind that fails the source (-Werror=NAME)
};

// A text from a source as messages show it: control bytes and DEL as \xNN, and the
// characters that drive a terminal or reorder what it shows as \u{NN}: the C1 controls
// (U+009B opens a terminal's control sequence), the line and paragraph separators and the
// bidirectional embeddings, overrides and isolates (which make a name read as another).
// Other bytes stay as they are: above 0x7F they are UTF-8 or letters of the ANSI code page.
inline std::string EscapeControlBytes(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            continue;
        }
        unsigned code = 0;
        std::size_t length = 0;
        if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            code = next(1), length = 2;  // U+0080..U+009F
        } else if (c == 0xE2 && next(1) == 0x80 && next(2) >= 0xA8 && next(2) <= 0xAE) {
            code = 0x2000 + (next(2) & 0x3F), length = 3;  // U+2028..U+202E
        } else if (c == 0xE2 && next(1) == 0x81 && next(2) >= 0xA6 && next(2) <= 0xA9) {
            code = 0x2040 + (next(2) & 0x3F), length = 3;  // U+2066..U+2069
        }
        if (length == 0) {
            out += text[i];
            continue;
        }
        out += "\\u{";
        bool digits = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (code >> shift) & 15;
            if (digit == 0 && !digits && shift > 0) continue;
            digits = true;
            out += kHex[digit];
        }
        out += '}';
        i += length - 1;
    }
    return out;
}

} // namespace vantrel
