// The character layer under the body compiler: one state struct for a compile, and the
// scanner's moves on it. Internal to the compiler.
#pragma once

#include "ClassHeaders.h"
#include "Converter.h"
#include "Numbers.h"
#include "Output.h"
#include "ShortNumber.h"

#include "vantrel/compiler/parallel/RangeMarks.h"
#include "vantrel/compiler/parallel/StructuralIndex.h"
#include "vantrel/text/CharClasses.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::detail {

// ---------------------------------------------------------------- compile state

// A two-byte count whose second byte is inserted when the output is finished.
struct TWideCount {
    std::size_t Slot;    // offset of the count's first byte
    std::uint8_t High;   // its second byte
};

struct TLenientState;
struct TLintState;
struct TConstantLint;

struct TCompileState {
    const char* Text;
    std::int32_t Length;
    std::int32_t Pos = 0;  // 0-based; the converter's Cursor is Pos + 1
    TConverter& Conv;
    TConversionHost& Host;
    TOutput Out;
    std::vector<TWideCount> Wide;
    std::string Scratch;        // a quoted string whose doubled marks were collapsed
    std::int32_t ErrorPos = -1; // 0-based position of the first error
    TStructuralIndex Index;     // where blanks, tokens and strings end, a window at a time
    TLenientState* Lenient = nullptr;  // set: read leniently (Lenient.h)
    TTextFault Fault{};                // the reason of the first error, and its notes
    TTextWarnings* Warnings = nullptr; // set: warnings are recorded there
    TWarningSet Enabled = 0;           // the kinds recorded
    TLintState* Lint = nullptr;        // set: names are watched for the duplicate lint (Lints.h)
    TConstantLint* Constants = nullptr; // set: constants are watched for the redefined lint (Lints.h)
    std::int32_t ListOpen = 0;         // the "{" of the list being read, for its errors
    std::uint32_t QuickName = 0;       // the name reference of the last quick value entry
    std::int32_t Stop = 0;             // no statement starts at or past it: the length, or a range's end
    TRangeMarks* Range = nullptr;      // set: a range compile, which stops at Stop (above)
    TClassHeaders* Places = nullptr;   // set: every class header is recorded (for the checks run after)
};

// ---------------------------------------------------------------- scanner

inline bool AtEnd(const TCompileState& s) { return s.Pos >= s.Length; }

// The character at the cursor, or 0 past the end (no literal compared with is 0).
inline char Peek(const TCompileState& s) { return s.Pos < s.Length ? s.Text[s.Pos] : '\0'; }

inline std::uint8_t ClassAt(const TCompileState& s) { return kCharClass[static_cast<unsigned char>(s.Text[s.Pos])]; }

// True at the twelve delimiters and everywhere past the end of the text.
inline bool AtDelimiter(const TCompileState& s) { return s.Pos >= s.Length || (ClassAt(s) & kDelimiter); }

// Blanks and bare tokens are crossed by counting bits of the structural index; the first
// byte is looked at directly, as most runs of blanks and most tokens are short.
inline void SkipBlanks(TCompileState& s)
{
    if (s.Pos >= s.Length || !(kCharClass[static_cast<unsigned char>(s.Text[s.Pos])] & kBlank)) return;
    s.Pos = NextSet<&TBlockBits::Token>(s.Index, s.Text, s.Length, s.Pos + 1);
}

inline std::string_view ReadBareToken(TCompileState& s)
{
    const std::int32_t start = s.Pos;
    if (start < s.Length && !(kCharClass[static_cast<unsigned char>(s.Text[start])] & kDelimiter))
        s.Pos = NextSet<&TBlockBits::Delimiter>(s.Index, s.Text, s.Length, start + 1);
    return {s.Text + start, static_cast<std::size_t>(s.Pos - start)};
}

inline bool LookAhead2(const TCompileState& s, char a, char b)
{
    return s.Pos + 1 < s.Length && s.Text[s.Pos] == a && s.Text[s.Pos + 1] == b;
}

// From "//" to the CR that ends the line (not consumed), or to the end of the text.
inline void SkipComment(TCompileState& s)
{
    const void* cr = std::memchr(s.Text + s.Pos, '\r', static_cast<std::size_t>(s.Length - s.Pos));
    s.Pos = cr ? static_cast<std::int32_t>(static_cast<const char*>(cr) - s.Text) : s.Length;
}

// Inside a list a comment counts as blank space.
inline void SkipListBlanks(TCompileState& s)
{
    for (;;) {
        SkipBlanks(s);
        if (!LookAhead2(s, '/', '/')) return;
        SkipComment(s);
    }
}

// The rest of a quoted string from its first doubled mark on (at `quote`).
bool ReadDoubledString(TCompileState& s, std::int32_t start, std::int32_t quote, std::string_view& value);

// Cursor on the opening mark. Gives the characters between the marks with doubled marks
// collapsed (then the value lives in s.Scratch). False when the text ends before the
// closing mark.
inline bool ReadQuotedString(TCompileState& s, std::string_view& value)
{
    const std::int32_t start = s.Pos + 1;
    const std::int32_t quote = start < s.Length ? NextSet<&TBlockBits::Quote>(s.Index, s.Text, s.Length, start) : s.Length;
    if (quote >= s.Length) {
        s.Pos = s.Length;
        return false;
    }
    if (quote + 1 < s.Length && s.Text[quote + 1] == '"') return ReadDoubledString(s, start, quote, value);
    s.Pos = quote + 1;
    value = {s.Text + start, static_cast<std::size_t>(quote - start)};
    return true;
}

// ---------------------------------------------------------------- shared steps

// The one place errors are raised: the status text goes to the status line, the reason
// (what was expected where, in plain words) beside it. Always false.
bool Fail(TCompileState& s, std::string status, std::string reason, std::int32_t pos);
// A place that belongs to the error just raised (where its list or class opened).
void FailNote(TCompileState& s, std::int32_t pos, std::string text);

// Interns a string and writes its reference (and inline text on first use).
bool AppendNameRef(TCompileState& s, std::string_view text);
// Interns the name of a value or array entry, keeping the reference for later.
bool InternEntryName(TCompileState& s, std::string_view name, TInterned& ref);
// Writes a reference kept by InternEntryName.
inline void WriteNameRef(TCompileState& s, std::string_view name, const TInterned& ref)
{
    s.Out.PutRef(ref.Ref, ref.FirstUse, name);
}

// Room for a compact count, filled in when the count is known.
inline std::size_t ReserveCount(TCompileState& s)
{
    s.Out.Put(0);
    return s.Out.Size() - 1;
}
void FillCount(TCompileState& s, std::size_t slot, std::uint32_t packed);
// Counts were written as one byte; inserts the second byte of every wide one (wide comes
// back sorted by slot).
void InsertWideCounts(TByty& out, std::vector<TWideCount>& wide);
// NextCount within the compact limit; false when the count is full.
inline bool CountOne(std::uint32_t& packed)
{
    if (packed == PackIndex(kMaxCompact)) return false;
    NextCount(packed);
    return true;
}

inline void AppendInt32(TByty& out, std::uint32_t v)
{
    const std::size_t at = out.size();
    out.resize(at + 4);
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
    out[at + 2] = static_cast<std::uint8_t>(v >> 16);
    out[at + 3] = static_cast<std::uint8_t>(v >> 24);
}

// Number tokens lose leading and trailing control characters.
inline std::string_view TrimControls(std::string_view token)
{
    while (!token.empty() && static_cast<unsigned char>(token.front()) <= 32) token.remove_prefix(1);
    while (!token.empty() && static_cast<unsigned char>(token.back()) <= 32) token.remove_suffix(1);
    return token;
}

// A number token (the cursor on a digit, '-' or '.'): the short forms straight from the
// text, everything else through the full readers.
VANTREL_HOT_INLINE TNumber ReadNumber(TCompileState& s)
{
    const std::int32_t start = s.Pos;
    const TShortNumber scanned = ScanShortNumberAt(s.Text + s.Pos, s.Text + s.Length);
    s.Pos += static_cast<std::int32_t>(scanned.Used);
    if (scanned.Used && AtDelimiter(s)) return scanned.Number;
    s.Pos = start;
    return ParseNumberToken(TrimControls(ReadBareToken(s)));
}

// After a value entry, an array entry or a constant definition: one optional ";".
inline void StatementEnd(TCompileState& s)
{
    SkipBlanks(s);
    if (Peek(s) == ';') ++s.Pos;
}

// The array entry, after its name and with the cursor on "[]".
bool CompileArrayEntry(TCompileState& s, std::string_view name, const TInterned& ref);
// Its list, from the "{" (after the entry kind and the name) to the statement end.
bool CompileArrayList(TCompileState& s, std::string_view name);

} // namespace vantrel::detail
