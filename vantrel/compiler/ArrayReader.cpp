// The array reader: name[] = { elements }, with one level of nested lists.
#include "Lenient.h"
#include "Lints.h"
#include "Numbers.h"
#include "Reasons.h"
#include "Scanner.h"

#include <bit>
#include <cstring>

namespace vantrel::detail {

namespace {

bool ArrayError(TCompileState& s, std::string_view name, std::string reason, std::int32_t pos)
{
    return Fail(s, "Error on array " + std::string(name), std::move(reason), pos);
}

// An error where the list seems to lack its "}": with a note where the list opened.
bool OpenListError(TCompileState& s, std::string_view name, std::string reason, std::int32_t pos)
{
    ArrayError(s, name, std::move(reason), pos);
    FailNote(s, s.ListOpen, "the list of " + Shown(name) + " opened here");
    return false;
}

// The text ended inside a list.
bool ListEndError(TCompileState& s, std::string_view name)
{
    return OpenListError(s, name, "the text ends inside the list of " + Shown(name) + "; '}' expected", s.Pos);
}

bool ElementLoop(TCompileState& s, std::string_view name, std::uint32_t& count, bool nestedAllowed);
bool LenientElementLoop(TCompileState& s, std::string_view name, std::uint32_t& count, bool nestedAllowed);

/* scalar -> "string" | number | word
   Instantiated once for plain and once for lenient reading, so that plain reading keeps
   its code as it is. */
template <bool kLenient>
bool ScalarElement(TCompileState& s, std::string_view name, bool nestedAllowed)
{
    const std::int32_t start = s.Pos;
    const char c = s.Text[s.Pos];
    if (c == '"') {
        std::string_view value;
        if (!ReadQuotedString(s, value)) return ArrayError(s, name, "string opened here is not closed", start);
        SkipListBlanks(s);
        s.Out.Put(0);
        return AppendNameRef(s, value);
    }
    if (kCharClass[static_cast<unsigned char>(c)] & kNumberStart) {
        const TNumber number = ReadNumber(s);
        if (!number.Ok)
            return kLenient ? LenientNumberElement(s, start)
                            : ArrayError(s, name,
                                         NumberReason(TrimControls({s.Text + start, static_cast<std::size_t>(s.Pos - start)}), true),
                                         start);
        s.Out.PutKind32(number.IsFloat ? 1 : 2, number.Bits);
        return true;
    }
    const std::string_view word = ReadBareToken(s);
    // A position that reads nothing is only an (empty) element before a "," (leniently
    // also before a ";", which is read as ",").
    if (word.empty() && c != ',' && !(kLenient && c == ';')) {
        if (c == '/' || (c == '{' && !nestedAllowed)) return ArrayError(s, name, ElementReason(s, name, start, nestedAllowed), start);
        return OpenListError(s, name, ElementReason(s, name, start, nestedAllowed), start);
    }
    SkipListBlanks(s);
    s.Out.Put(0);
    return AppendNameRef(s, word);
}

/* element -> { elements } | scalar   (counted before it is read) */
template <bool kLenient>
bool Element(TCompileState& s, std::string_view name, std::uint32_t& count, bool nestedAllowed)
{
    if (!CountOne(count))
        return Fail(s, "Error on array " + std::string(name) + ": more than 32767 elements",
                    "a list holds at most 32767 elements; split it", s.Pos);
    if (nestedAllowed && s.Text[s.Pos] == '{') {
        const std::int32_t outer = s.ListOpen;
        s.ListOpen = s.Pos;
        ++s.Pos;
        SkipListBlanks(s);
        s.Out.Put(3);
        const std::size_t slot = ReserveCount(s);
        std::uint32_t nested = 0;
        if (!(kLenient ? LenientElementLoop(s, name, nested, false) : ElementLoop(s, name, nested, false)))
            return false;
        s.ListOpen = outer;
        ++s.Pos;
        SkipListBlanks(s);
        FillCount(s, slot, nested);
        return true;
    }
    return ScalarElement<kLenient>(s, name, nestedAllowed);
}

/* The element loop of lenient reading: a ";" is read as "," (rule 4), and an element that
   fails right after an unquoted one on its line makes that one a string up to the next
   ",", ";" or "}" (rule 3). */
bool LenientElementLoop(TCompileState& s, std::string_view name, std::uint32_t& count, bool nestedAllowed)
{
    TUnquoted before;
    TElementRun run;
    for (;;) {
        if (AtEnd(s)) return ListEndError(s, name);
        const char c = s.Text[s.Pos];
        if (c == '}') {
            EndElementRun(s, run, count, s.Pos);
            return true;
        }
        AtElement(s, run, count);  // before the checkpoint: a run it ends stays warned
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
            // the string read again is one element, part of a run only if one began before it
            if (run.Start >= before.Start) run.Start = -1;
            run.Last = before.Start;
            before = {};
        }
        SkipListBlanks(s);
        run.Comma = Peek(s) == ',' || Peek(s) == ';';
        if (run.Comma) EndElementRun(s, run, count, s.Pos);
        if (Peek(s) == ',') {
            ++s.Pos;
            SkipListBlanks(s);
        } else if (Peek(s) == ';') {
            ReadSemicolonAsComma(s);
        }
    }
}

// ", " and then a byte with nothing to skip: the common separator, in one load and two
// tests. Three bytes must be readable at p.
inline bool PlainCommaSpace(const char* p)
{
    constexpr std::uint16_t kCommaSpace = std::endian::native == std::endian::little ? ',' | ' ' << 8 : ' ' | ',' << 8;
    std::uint16_t two;
    std::memcpy(&two, p, 2);
    return two == kCommaSpace && !(kCharClass[static_cast<unsigned char>(p[2])] & kSkipStart);
}

// Blanks, comments and one optional "," after an element ending at pos, as the element
// loop reads them; the common ", " before the next element in one step. comma: whether
// there was one.
inline std::int32_t QuickSeparator(TCompileState& s, const char* text, std::int32_t length, std::int32_t pos, bool& comma)
{
    comma = true;
    if (pos + 2 < length && PlainCommaSpace(text + pos)) return pos + 2;
    s.Pos = pos;
    SkipListBlanks(s);
    comma = Peek(s) == ',';
    if (comma) {
        ++s.Pos;
        SkipListBlanks(s);
    }
    return s.Pos;
}

/* The common run of a list, read without a call per element: numbers in their short form
   and quoted strings, far enough from the end of the text that no look ahead needs a
   bound. Stops at the first element it does not take, at the "}", near the end, or
   after an element with no "," after it (for the split-element lint), with the state as
   the element loop has it before an element. */
void QuickElements(TCompileState& s, std::uint32_t& counted, TElementRun& run)
{
    if (!run.Comma) return;
    std::int32_t last = -1;  // the element read last
    // The text and its length in registers too: after each store of an output byte the
    // state would be read again.
    const char* const text = s.Text;
    const std::int32_t length = s.Length;
    const std::int32_t quickEnd = length - 64;  // the short number scan reads 40 bytes ahead
    std::int32_t pos = s.Pos;
    // plain and in a register: the output's byte stores may alias a reference
    std::uint32_t count = UnpackIndex(counted);
    while (pos < quickEnd && count != kMaxCompact) {
        const char c = text[pos];
        std::int32_t next;
        last = pos;
        if (kCharClass[static_cast<unsigned char>(c)] & kNumberStart) {
            std::uint8_t kind;
            std::uint32_t bits;
            // The token ends at the next delimiter, which the index finds in a few steps;
            // the scan only has to agree. Then the position of the next element does not
            // wait for the digits to be read.
            next = NextSet<&TBlockBits::Delimiter>(s.Index, text, length, pos + 1);
            if (!QuickNumberIn(text + pos, text + length, text + next, kind, bits)) break;
            // the common ", " after it
            if (PlainCommaSpace(text + next)) {
                s.Out.PutKind32(kind, bits);
                ++count;
                pos = next + 2;
                if (text[pos] == '}') break;
                continue;
            }
            s.Out.PutKind32(kind, bits);
        } else if (c == '"') {
            const std::int32_t close = NextSet<&TBlockBits::Quote>(s.Index, text, length, pos + 1);
            if (close >= quickEnd) break;
            if (s.Conv.NameTable.size() >= kMaxCompact) break;  // the full path reports the overflow
            std::string_view value{text + pos + 1, static_cast<std::size_t>(close - pos - 1)};
            next = close + 1;
            if (text[next] == '"') {
                // doubled marks: collapsed into the scratch text; unterminated, the full path reports it
                if (!ReadDoubledString(s, pos + 1, close, value) || s.Pos >= quickEnd) break;
                next = s.Pos;
            }
            const TInterned r = s.Conv.NameTable.InternName(value);
            s.Out.PutKindRef(0, r.Ref, r.FirstUse, value);
        } else {
            break;
        }
        ++count;
        bool comma;
        pos = QuickSeparator(s, text, length, next, comma);
        if (!comma) {
            run = {-1, 0, last, false};
            break;
        }
        if (pos >= length || text[pos] == '}') break;
    }
    s.Pos = pos;
    counted = PackIndex(count);
}

/* elements -> { element [,] } up to "}"   (the "}" is left for the caller) */
bool ElementLoop(TCompileState& s, std::string_view name, std::uint32_t& count, bool nestedAllowed)
{
    TElementRun run;
    for (;;) {
        QuickElements(s, count, run);
        if (AtEnd(s)) return ListEndError(s, name);
        if (s.Text[s.Pos] == '}') {
            EndElementRun(s, run, count, s.Pos);
            return true;
        }
        AtElement(s, run, count);
        if (!Element<false>(s, name, count, nestedAllowed)) return false;
        SkipListBlanks(s);
        run.Comma = Peek(s) == ',';
        if (run.Comma) {
            EndElementRun(s, run, count, s.Pos);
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
    if (Peek(s) != '=')
        return ArrayError(s, name,
                          AtEnd(s) ? "the text ends after " + Shown(name) + "[]; '=' expected"
                                   : "'=' expected after " + Shown(name) + "[], found " + FoundAt(s, s.Pos),
                          s.Pos);
    ++s.Pos;
    SkipBlanks(s);
    return CompileArrayList(s, name);
}

bool CompileArrayList(TCompileState& s, std::string_view name)
{
    if (Peek(s) != '{')
        return ArrayError(s, name,
                          AtEnd(s) ? "the text ends after " + Shown(name) + "[] =; '{' expected"
                                   : "'{' expected after " + Shown(name) + "[] =, found " + FoundAt(s, s.Pos),
                          s.Pos);
    s.ListOpen = s.Pos;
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
