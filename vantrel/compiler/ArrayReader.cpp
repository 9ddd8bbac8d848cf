// The array reader: name[] = { elements }, with one level of nested lists.
#include "Numbers.h"
#include "Scanner.h"

namespace vantrel::detail {

namespace {

bool ArrayError(TCompileState& s, std::string_view name, std::int32_t pos)
{
    return Fail(s, "Error on array " + std::string(name), pos);
}

/* scalar -> "string" | number | word */
bool ScalarElement(TCompileState& s, std::string_view name)
{
    const std::int32_t start = s.Pos;
    const char c = s.Text[s.Pos];
    if (c == '"') {
        std::string_view value;
        if (!ReadQuotedString(s, value)) return ArrayError(s, name, start);
        SkipListBlanks(s);
        s.Out.push_back(0);
        return AppendNameRef(s, value);
    }
    if (kCharClass[static_cast<unsigned char>(c)] & kNumberStart) {
        const TNumber number = ReadNumber(s);
        if (!number.Ok) return ArrayError(s, name, start);
        s.Out.push_back(number.IsFloat ? 1 : 2);
        AppendInt32(s.Out, number.Bits);
        return true;
    }
    const std::string_view word = ReadBareToken(s);
    // A position that reads nothing is only an (empty) element before a ",".
    if (word.empty() && c != ',') return ArrayError(s, name, start);
    SkipListBlanks(s);
    s.Out.push_back(0);
    return AppendNameRef(s, word);
}

/* elements -> { element [,] } up to "}"   (the "}" is left for the caller) */
bool ElementLoop(TCompileState& s, std::string_view name, std::uint32_t& count, bool nestedAllowed)
{
    for (;;) {
        if (AtEnd(s)) return ArrayError(s, name, s.Pos);
        const char c = s.Text[s.Pos];
        if (c == '}') return true;
        if (!CountOne(count)) return Fail(s, "Error on array " + std::string(name) + ": more than 32767 elements", s.Pos);
        if (nestedAllowed && c == '{') {
            ++s.Pos;
            SkipListBlanks(s);
            s.Out.push_back(3);
            const std::size_t slot = ReserveCount(s);
            std::uint32_t nested = 0;
            if (!ElementLoop(s, name, nested, false)) return false;
            ++s.Pos;
            SkipListBlanks(s);
            FillCount(s, slot, nested);
        } else if (!ScalarElement(s, name)) {
            return false;
        }
        SkipListBlanks(s);
        if (Peek(s) == ',') {
            ++s.Pos;
            SkipListBlanks(s);
        }
    }
}

} // namespace

/* array -> name [] = { elements } [;] */
bool CompileArrayEntry(TCompileState& s, std::string_view name, const TInterned& ref)
{
    s.Out.push_back(2);
    WriteNameRef(s, name, ref);
    s.Pos += 2;
    SkipBlanks(s);
    if (Peek(s) != '=') return ArrayError(s, name, s.Pos);
    ++s.Pos;
    SkipBlanks(s);
    if (Peek(s) != '{') return ArrayError(s, name, s.Pos);
    ++s.Pos;
    SkipListBlanks(s);
    const std::size_t slot = ReserveCount(s);
    std::uint32_t count = 0;
    if (!ElementLoop(s, name, count, true)) return false;
    ++s.Pos;  // the closing "}"
    SkipBlanks(s);
    FillCount(s, slot, count);
    StatementEnd(s);
    return true;
}

} // namespace vantrel::detail
