// The array reader: name[] = { elements }, with one level of nested lists.
#include "Lenient.h"
#include "Numbers.h"
#include "Scanner.h"

namespace vantrel::detail {

namespace {

bool ArrayError(TCompileState& s, std::string_view name, std::int32_t pos)
{
    return Fail(s, "Error on array " + std::string(name), pos);
}

bool ElementLoop(TCompileState& s, std::string_view name, std::uint32_t& count, bool nestedAllowed);
bool LenientElementLoop(TCompileState& s, std::string_view name, std::uint32_t& count, bool nestedAllowed);

/* scalar -> "string" | number | word
   Instantiated once for plain and once for lenient reading, so that plain reading keeps
   its code as it is. */
template <bool kLenient>
bool ScalarElement(TCompileState& s, std::string_view name)
{
    const std::int32_t start = s.Pos;
    const char c = s.Text[s.Pos];
    if (c == '"') {
        std::string_view value;
        if (!ReadQuotedString(s, value)) return ArrayError(s, name, start);
        SkipListBlanks(s);
        s.Out.Put(0);
        return AppendNameRef(s, value);
    }
    if (kCharClass[static_cast<unsigned char>(c)] & kNumberStart) {
        const TNumber number = ReadNumber(s);
        if (!number.Ok) return kLenient ? LenientNumberElement(s, start) : ArrayError(s, name, start);
        s.Out.PutKind32(number.IsFloat ? 1 : 2, number.Bits);
        return true;
    }
    const std::string_view word = ReadBareToken(s);
    // A position that reads nothing is only an (empty) element before a "," (leniently
    // also before a ";", which is read as ",").
    if (word.empty() && c != ',' && !(kLenient && c == ';')) return ArrayError(s, name, start);
    SkipListBlanks(s);
    s.Out.Put(0);
    return AppendNameRef(s, word);
}

/* element -> { elements } | scalar   (counted before it is read) */
template <bool kLenient>
bool Element(TCompileState& s, std::string_view name, std::uint32_t& count, bool nestedAllowed)
{
    if (!CountOne(count)) return Fail(s, "Error on array " + std::string(name) + ": more than 32767 elements", s.Pos);
    if (nestedAllowed && s.Text[s.Pos] == '{') {
        ++s.Pos;
        SkipListBlanks(s);
        s.Out.Put(3);
        const std::size_t slot = ReserveCount(s);
        std::uint32_t nested = 0;
        if (!(kLenient ? LenientElementLoop(s, name, nested, false) : ElementLoop(s, name, nested, false)))
            return false;
        ++s.Pos;
        SkipListBlanks(s);
        FillCount(s, slot, nested);
        return true;
    }
    return ScalarElement<kLenient>(s, name);
}

/* The element loop of lenient reading: a ";" is read as "," (rule 4), and an element that
   fails right after an unquoted one on its line makes that one a string up to the next
   ",", ";" or "}" (rule 3). */
bool LenientElementLoop(TCompileState& s, std::string_view name, std::uint32_t& count, bool nestedAllowed)
{
    TUnquoted before;
    for (;;) {
        if (AtEnd(s)) return ArrayError(s, name, s.Pos);
        const char c = s.Text[s.Pos];
        if (c == '}') return true;
        TUnquoted element{s.Pos, s.Pos, TakeCheckpoint(s, count)};
        if (Element<true>(s, name, count, nestedAllowed)) {
            const bool unquoted = c != '"' && !(nestedAllowed && c == '{');
            before = unquoted ? element : TUnquoted{};
        } else {
            if (!ReadsAgain(s, before, element.Start, true)) return false;
            Restore(s, before.At);
            count = before.At.Count;
            s.Pos = before.Start;
            if (!CountOne(count) || !ReadElementAsString(s)) return false;
            before = {};
        }
        SkipListBlanks(s);
        if (Peek(s) == ',') {
            ++s.Pos;
            SkipListBlanks(s);
        } else if (Peek(s) == ';') {
            ReadSemicolonAsComma(s);
        }
    }
}

/* elements -> { element [,] } up to "}"   (the "}" is left for the caller) */
bool ElementLoop(TCompileState& s, std::string_view name, std::uint32_t& count, bool nestedAllowed)
{
    for (;;) {
        if (AtEnd(s)) return ArrayError(s, name, s.Pos);
        if (s.Text[s.Pos] == '}') return true;
        if (!Element<false>(s, name, count, nestedAllowed)) return false;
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
    s.Out.Put(2);
    WriteNameRef(s, name, ref);
    s.Pos += 2;
    SkipBlanks(s);
    if (Peek(s) != '=') return ArrayError(s, name, s.Pos);
    ++s.Pos;
    SkipBlanks(s);
    return CompileArrayList(s, name);
}

bool CompileArrayList(TCompileState& s, std::string_view name)
{
    if (Peek(s) != '{') return ArrayError(s, name, s.Pos);
    ++s.Pos;
    SkipListBlanks(s);
    const std::size_t slot = ReserveCount(s);
    std::uint32_t count = 0;
    if (!(s.Lenient ? LenientElementLoop(s, name, count, true) : ElementLoop(s, name, count, true))) return false;
    ++s.Pos;  // the closing "}"
    SkipBlanks(s);
    FillCount(s, slot, count);
    StatementEnd(s);
    return true;
}

} // namespace vantrel::detail
