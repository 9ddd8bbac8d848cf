#include "Lenient.h"

#include "Lints.h"
#include "NumberExpression.h"
#include "Numbers.h"
#include "Reasons.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace vantrel::detail {

namespace {

// ---------------------------------------------------------------- expressions

constexpr char kExpressionNote[] = " (an expression: the game works it out where it reads a number)";

// Calls f with the name of each whole constant record of the table from `from` up to `to`;
// gives where it stopped, at a record's start (a record still being written is left).
template <class F>
std::size_t ForEachConstant(const TByty& table, std::size_t from, std::size_t to, F f)
{
    while (from < to) {
        const auto nul = std::find(table.begin() + static_cast<std::ptrdiff_t>(from), table.end(), 0);
        const auto end = static_cast<std::size_t>(nul - table.begin());
        if (end + 5 > table.size()) break;  // name, 0 and the four bytes of the value
        f(std::string_view(reinterpret_cast<const char*>(table.data()) + from, end - from));
        from = end + 5;
    }
    return from;
}

// Whether name is a constant defined so far (#define NAME integer, which is never expanded).
bool IsConstant(TCompileState& s, std::string_view name)
{
    TLenientState& l = *s.Lenient;
    const TByty& table = s.Conv.ConstTable;
    l.ConstantsRead = ForEachConstant(table, l.ConstantsRead, table.size(), [&](std::string_view n) {
        if (!n.empty()) ++l.Constants[std::string(n)];
    });
    return l.Constants.contains(std::string(name));
}

// The constants read past `size` of the table are no longer defined.
void ForgetConstants(TCompileState& s, std::size_t size)
{
    TLenientState& l = *s.Lenient;
    ForEachConstant(s.Conv.ConstTable, size, l.ConstantsRead, [&](std::string_view n) {
        const auto it = l.Constants.find(std::string(n));
        if (it != l.Constants.end() && --it->second == 0) l.Constants.erase(it);
    });
    l.ConstantsRead = size;
}

// An unquoted value that is an arithmetic expression of numbers and constants.
bool IsNumberExpression(TCompileState& s, std::string_view text)
{
    std::vector<std::string_view> names;
    if (!IsArithmeticExpression(text, names)) return false;
    return std::all_of(names.begin(), names.end(), [&](std::string_view n) { return IsConstant(s, n); });
}

// ---------------------------------------------------------------- rule 2

bool IsDecimalInteger(std::string_view token)
{
    if (!token.empty() && (token[0] == '-' || token[0] == '+')) token.remove_prefix(1);
    return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The shortest text that reads back as the same single.
std::string FloatText(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, result.ptr);
}

// A failed number token as the game reads it: the float the float conversion gives when
// the token has no "." (an exponent, or an integer beyond 32 bits), else a string. Records
// the warning; true for a float (bits set).
bool BadNumber(TCompileState& s, std::int32_t start, std::string_view token, std::uint32_t& bits)
{
    if (token.find('.') == std::string_view::npos) {
        if (const auto read = ParseFloatBits(token)) {
            bits = *read;
            Warn(s, TWarningKind::LooseNumber, start, [&] {
                return IsDecimalInteger(token) ? "read " + Shown(token) + " as the float " + FloatText(bits)
                                               : "read " + Shown(token) + " as a float";
            });
            return true;
        }
    }
    if (IsNumberExpression(s, token))
        Warn(s, TWarningKind::Expression, start, [&] { return "read " + Shown(token) + " as a string" + kExpressionNote; });
    else
        Warn(s, TWarningKind::LooseNumber, start, [&] { return "read " + Shown(token) + " as a string"; });
    return false;
}

std::string_view TokenFrom(const TCompileState& s, std::int32_t start)
{
    return TrimControls({s.Text + start, static_cast<std::size_t>(s.Pos - start)});
}

// ---------------------------------------------------------------- rule 3

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The value of a body entry read again: from the cursor to the line's ";", the line's end,
// or a "}" that closes no "{" of the stretch. Gives its end (the stopping character).
std::int32_t BodyStretchEnd(const TCompileState& s)
{
    int depth = 0;
    std::int32_t end = s.Pos;
    for (; end < s.Length; ++end) {
        const char c = s.Text[end];
        if (IsLineEnd(c) || c == ';') break;
        if (c == '{') ++depth;
        if (c == '}' && depth-- == 0) break;
    }
    return end;
}

// The same in a list: to the next ",", ";" or "}" on the line.
std::int32_t ListStretchEnd(const TCompileState& s)
{
    std::int32_t end = s.Pos;
    while (end < s.Length && !IsLineEnd(s.Text[end]) && s.Text[end] != ',' && s.Text[end] != ';' &&
           s.Text[end] != '}')
        ++end;
    return end;
}

// The stretch from the cursor to end without its trailing blanks, with its warning. A
// stretch that holds a "=" most likely swallowed an entry: the "}" of a list or a ";"
// before it seems missing, and a note says so.
std::string_view Stretch(TCompileState& s, std::int32_t end, bool inList)
{
    std::int32_t last = end;
    while (last > s.Pos && (s.Text[last - 1] == ' ' || s.Text[last - 1] == '\t')) --last;
    const std::string_view text(s.Text + s.Pos, static_cast<std::size_t>(last - s.Pos));
    if (IsNumberExpression(s, text)) {
        Warn(s, TWarningKind::Expression, s.Pos, [&] { return "read \"" + Shown(text) + "\" as a string" + kExpressionNote; });
        return text;
    }
    std::vector<TTextNote> notes;
    if (const std::size_t eq = text.find('='); eq != std::string_view::npos && (s.Enabled & BitOf(TWarningKind::UnquotedText)))
        notes.push_back({s.Pos + static_cast<std::int32_t>(eq) + 1,
                         inList ? "this reads like an entry: is the '}' of the list missing before it?"
                                : "this reads like a second entry: is a ';' missing before it?"});
    Warn(s, TWarningKind::UnquotedText, s.Pos, [&] { return "read \"" + Shown(text) + "\" as one string"; },
         std::move(notes));
    return text;
}

} // namespace

void StartLenient(TCompileState& s)
{
    TLenientState& l = *s.Lenient;
    l.Bodies.assign(1, TBodyMarks{});
    l.ValueStart = l.QuoteAt = l.FailedEntry = -1;
    l.RereadBudget = 4 * static_cast<std::int64_t>(s.Length) + 4096;
    l.Status = s.Host.GetStatus();
    l.Constants.clear();
    l.ConstantsRead = 0;
}

// ---------------------------------------------------------------- taking back

TCheckpoint TakeCheckpoint(const TCompileState& s, std::uint32_t count)
{
    const TTextWarnings& w = *s.Warnings;
    return {s.Out.Size(), s.Wide.size(), s.Conv.NameTable.size(), s.Conv.ConstTable.size(),
            w.Kept.size(), w.Count,      s.Lint ? s.Lint->Undo.size() : 0,
            s.Lint ? s.Lint->Shadowed.size() : 0, s.Conv.ConstCount, count, w.OfKind};
}

void Restore(TCompileState& s, const TCheckpoint& at)
{
    s.Out.Truncate(at.Out);
    s.Wide.resize(at.Wide);
    s.Conv.NameTable.TakeBack(at.Names);
    if (s.Lenient->ConstantsRead > at.Consts) ForgetConstants(s, at.Consts);
    s.Conv.ConstTable.resize(at.Consts);
    s.Conv.ConstCount = at.ConstCount;
    TTextWarnings& w = *s.Warnings;
    w.Kept.resize(at.Warnings);
    w.Count = at.WarningCount;
    w.OfKind = at.OfKind;
    if (s.Lint) {
        UndoNameUses(*s.Lint, s.Lint->Undo, at.LintUndo);
        // what was taken over since is given back by the undo itself
        if (s.Lint->Shadowed.size() > at.LintShadowed) s.Lint->Shadowed.resize(at.LintShadowed);
    }
    // The failure that led here is no longer the reading in force.
    s.Host.SetStatus(s.Lenient->Status);
    s.ErrorPos = -1;
    s.Fault = {};
}

bool ReadsAgain(TCompileState& s, const TUnquoted& before, std::int32_t failed, bool inList)
{
    if (before.Start < 0 || failed < before.ValueStart) return false;
    for (std::int32_t i = before.ValueStart; i < failed; ++i) {
        const char c = s.Text[i];
        if (IsLineEnd(c) || c == ';' || (inList && c == ',')) return false;
    }
    const std::int64_t reread = std::max(s.Pos, s.ErrorPos) - before.Start;
    if (reread > s.Lenient->RereadBudget) return false;
    s.Lenient->RereadBudget -= reread;
    return true;
}

// ---------------------------------------------------------------- value entries

bool LenientValue(TCompileState& s, std::string_view name, const TInterned& ref)
{
    if (s.Pos == s.Lenient->QuoteAt) {
        s.Lenient->QuoteAt = -1;
        const std::int32_t end = BodyStretchEnd(s);
        const std::string_view text = Stretch(s, end, false);
        s.Out.Put2(1, 0);
        WriteNameRef(s, name, ref);
        if (!AppendNameRef(s, text)) return false;
        s.Pos = end;
        // A ";" ends the statement; else it ends as after a quoted value.
        if (s.Pos < s.Length && s.Text[s.Pos] == ';')
            ++s.Pos;
        else
            StatementEnd(s);
        return true;
    }
    const std::int32_t at = static_cast<std::int32_t>(name.data() - s.Text);
    Warn(s, TWarningKind::ListWithoutBrackets, at, [&] { return "read " + Shown(name) + " = {...} as an array"; });
    s.Out.Put(2);
    WriteNameRef(s, name, ref);
    return CompileArrayList(s, name);
}

bool LenientNumberValue(TCompileState& s, std::string_view name, const TInterned& ref, std::int32_t start)
{
    const std::string_view token = TokenFrom(s, start);
    std::uint32_t bits = 0;
    const bool isFloat = BadNumber(s, start, token, bits);
    s.Out.Put2(1, isFloat ? 1 : 0);
    WriteNameRef(s, name, ref);
    if (isFloat)
        s.Out.Put32(bits);
    else if (!AppendNameRef(s, token))
        return false;
    return EndUnquotedValue(s, start);
}

bool EndUnquotedValue(TCompileState& s, std::int32_t start)
{
    SkipBlanks(s);
    if (Peek(s) == ';') {
        ++s.Pos;
        s.Lenient->ValueStart = -1;
    } else {
        s.Lenient->ValueStart = start;
    }
    return true;
}

void SkipStraySemicolon(TCompileState& s)
{
    Warn(s, TWarningKind::StraySemicolon, s.Pos, [] { return std::string("skipped a stray \";\""); });
    ++s.Pos;
}

// ---------------------------------------------------------------- list elements

bool LenientNumberElement(TCompileState& s, std::int32_t start)
{
    const std::string_view token = TokenFrom(s, start);
    std::uint32_t bits = 0;
    if (BadNumber(s, start, token, bits)) {
        s.Out.PutKind32(1, bits);
        return true;
    }
    s.Out.Put(0);
    return AppendNameRef(s, token);
}

bool ReadElementAsString(TCompileState& s)
{
    const std::int32_t end = ListStretchEnd(s);
    const std::string_view text = Stretch(s, end, true);
    s.Out.Put(0);
    if (!AppendNameRef(s, text)) return false;
    s.Pos = end;
    return true;
}

void ReadSemicolonAsComma(TCompileState& s)
{
    Warn(s, TWarningKind::SemicolonInList, s.Pos, [] { return std::string("read \";\" as \",\""); });
    ++s.Pos;
    SkipListBlanks(s);
}

} // namespace vantrel::detail
