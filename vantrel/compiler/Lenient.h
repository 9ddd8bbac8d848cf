// Lenient reading: what the game's own reader accepts where plain reading stops. Each rule
// acts only on a path where plain reading would end with an error, so every source that
// compiles plainly gives the same bytes. The rules, in the order they are tried:
//   1. a value that starts with "{" is a list, as if "[]" were written;
//   2. a number token that fails its conversion is a float when the float conversion reads
//      it (an exponent without ".", an integer beyond 32 bits), else a string (an
//      arithmetic expression of numbers has a warning of its own);
//   3. an entry (or list element) that fails right after an unquoted value on the same line
//      makes that value one string up to the line's ";" (or "," in a list), and everything
//      read since is taken back;
//   4. in a list, a ";" is read as ",";
//   5. a stray ";" where a statement starts is skipped.
// Each reading records one warning of its kind (Diagnostics.h). Internal to the compiler.
#pragma once

#include "Scanner.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::detail {

// Everything a restore must put back: the sizes of what only grows, and the count of the
// body or list being read.
struct TCheckpoint {
    std::size_t Out = 0, Wide = 0, Names = 0, Consts = 0, Warnings = 0, WarningCount = 0, LintUndo = 0, LintShadowed = 0;
    std::int32_t ConstCount = 0;
    std::uint32_t Count = 0;
    std::array<std::uint32_t, kWarningKinds> OfKind{};
};

// An entry or element whose value was unquoted: rule 3 may read it again as one string.
struct TUnquoted {
    std::int32_t Start = -1;       // where the entry or element starts; -1: none
    std::int32_t ValueStart = -1;  // where its value starts
    TCheckpoint At;                // the state at Start
};

// Per open class body (the root first).
struct TBodyMarks {
    std::int32_t ClassStart = -1;  // where the class entry that opened it starts
    TUnquoted Before;              // the entry just before the one being read
};

struct TLenientState {
    std::vector<TBodyMarks> Bodies;
    std::int32_t ValueStart = -1;  // the value entry just read left an unquoted value here
    std::int32_t QuoteAt = -1;     // rule 3: the value starting here is read as one string
    std::int32_t FailedEntry = -1; // where the entry that failed starts; -1: no entry failed
    // Text that rule 3 may read again in all; a failure beyond it stays an error, so that
    // no source costs more than a few times its length.
    std::int64_t RereadBudget = 0;
    std::string Status;            // the host's status before the compile
    // The names of the constants defined so far (each with its count), for the values that
    // are expressions of numbers: read from the constant table up to ConstantsRead when a
    // name is asked for, and taken back with it.
    std::unordered_map<std::string, std::uint32_t> Constants;
    std::size_t ConstantsRead = 0;
};

void StartLenient(TCompileState& s);

// ---------------------------------------------------------------- taking back

TCheckpoint TakeCheckpoint(const TCompileState& s, std::uint32_t count);
void Restore(TCompileState& s, const TCheckpoint& at);

// Rule 3 fits: `before` is set, the failed entry or element starting at `failed` stands
// on the value's line with no ";" (in a list: no "," or ";") between, and the budget
// allows reading again from the value. Charges the budget when it fits.
bool ReadsAgain(TCompileState& s, const TUnquoted& before, std::int32_t failed, bool inList);

// ---------------------------------------------------------------- value entries

// Rule 1 (a value starting with "{") and the second reading of rule 3 (at QuoteAt).
bool LenientValue(TCompileState& s, std::string_view name, const TInterned& ref);
// Rule 2 for a value entry: the number token from start failed its conversion.
bool LenientNumberValue(TCompileState& s, std::string_view name, const TInterned& ref, std::int32_t start);
// The statement end of an unquoted value, noting it for rule 3.
bool EndUnquotedValue(TCompileState& s, std::int32_t start);
// Rule 5, on the ";".
void SkipStraySemicolon(TCompileState& s);

// ---------------------------------------------------------------- list elements

// Rule 2 for an element: the number token from start failed its conversion.
bool LenientNumberElement(TCompileState& s, std::int32_t start);
// The second reading of rule 3 for an element starting at the cursor.
bool ReadElementAsString(TCompileState& s);
// Rule 4, on the ";".
void ReadSemicolonAsComma(TCompileState& s);

} // namespace vantrel::detail
