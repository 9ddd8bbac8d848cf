// The class body compiler: one statement per pass, nested classes on an explicit stack so
// that any depth compiles without exhausting the call stack.
#include "BodyCompiler.h"

#include "vantrel/text/AsciiCase.h"
#include "Lenient.h"
#include "Lints.h"
#include "Numbers.h"
#include "Reasons.h"
#include "Scanner.h"

#include <utility>

namespace vantrel::detail {

namespace {

// An open class body (the first one is the root body).
struct TBody {
    std::uint32_t Count = 0;  // packed entry counter
    std::size_t CountSlot = 0;
    std::string_view Name;
    std::string_view Base;
    bool HasBase = false;
    std::uint32_t Serial = 1;  // tells bodies apart for the duplicate-name lint
    std::size_t Shadowed = 0;  // the lint's log of taken-over uses when the body opened
    std::int32_t Start = 0;    // where its class entry starts
    std::int32_t Place = -1;   // its header among TCompileState::Places, when they are recorded
};

enum class TStep { Next, Error, RootEnded };

// An entry's name as far as the quick value entry read it: where it ends and where the
// blanks after it end (-1: not read).
struct TReadName {
    std::int32_t NameEnd = -1;
    std::int32_t After = -1;
};

std::string TitleOf(const TBody& b)
{
    std::string title(b.Name);
    if (b.HasBase) {
        title += ": ";
        title += b.Base;
    }
    return title;
}

// The duplicate-name warning, out of the way of the check.
[[gnu::cold, gnu::noinline]] void DuplicateName(TCompileState& s, const TBody& body, std::string_view name,
                                                std::int32_t pos, std::int32_t first)
{
    WarnDuplicateName(s, name, pos, first, body.Serial == 1 ? "at the top level" : "in class " + Shown(TitleOf(body)));
}

// The duplicate-name lint on an entry name at pos of the body; kLenient: changes are
// logged for a take back.
template <bool kLenient>
inline void CheckEntryName(TCompileState& s, const TBody& body, std::string_view name, const TInterned& ref,
                           std::int32_t pos)
{
    std::int32_t first;
    if (RepeatsInBody<kLenient>(*s.Lint, ref.Ref, body.Serial, pos, first)) [[unlikely]]
        DuplicateName(s, body, name, pos, first);
}

bool AtDefine(const TCompileState& s)
{
    return StartsWithUpper({s.Text, static_cast<std::size_t>(s.Length)}, static_cast<std::size_t>(s.Pos), "#DEFINE");
}

/* constant -> #DEFINE name [value] [;]
   A name that reads as an integer other than -200 is the value itself. */
bool ConstantDefinition(TCompileState& s)
{
    s.Pos += 7;
    SkipBlanks(s);
    ++s.Conv.ConstCount;
    const std::string_view name = ReadBareToken(s);
    const auto numeric = ParseInteger(name);
    if (numeric && *numeric != -200) {
        s.Conv.ConstTable.push_back(0);
        AppendInt32(s.Conv.ConstTable, static_cast<std::uint32_t>(*numeric));
        StatementEnd(s);
    } else {
        s.Conv.ConstTable.insert(s.Conv.ConstTable.end(), name.begin(), name.end());
        s.Conv.ConstTable.push_back(0);
        SkipBlanks(s);
        const std::int32_t start = s.Pos;
        const auto value = ParseInteger(ReadBareToken(s));
        if (!value) return Fail(s, "Error on constant definition " + std::string(name), ConstantReason(s, name, start), start);
        AppendInt32(s.Conv.ConstTable, static_cast<std::uint32_t>(*value));
        if (s.Constants) [[unlikely]]
            CheckConstant(s, name, static_cast<std::int32_t>(name.data() - s.Text), static_cast<std::uint32_t>(*value));
    }
    StatementEnd(s);
    return true;
}

/* value -> name = ( "string" | number | word ) [;]
   Instantiated once for plain and once for lenient reading, so that plain reading keeps
   its code as it is. */
template <bool kLenient>
bool ValueEntry(TCompileState& s, std::string_view name, const TInterned& ref)
{
    if (Peek(s) != '=')
        return Fail(s, "Error on property " + std::string(name),
                    ValueEntryReason(s, name, static_cast<std::int32_t>(name.data() - s.Text), s.Pos), s.Pos);
    ++s.Pos;
    SkipBlanks(s);
    if (AtEnd(s))
        return Fail(s, "Error on property " + std::string(name),
                    "the text ends after " + Shown(name) + " =; a value expected", s.Pos);
    const std::int32_t start = s.Pos;
    const char c = s.Text[s.Pos];
    if constexpr (kLenient)
        if (c == '{' || start == s.Lenient->QuoteAt) return LenientValue(s, name, ref);
    if (c == '"') {
        s.Out.Put2(1, 0);
        WriteNameRef(s, name, ref);
        std::string_view value;
        if (!ReadQuotedString(s, value))
            return Fail(s, "Error on property " + std::string(name), "string opened here is not closed", start);
        SkipBlanks(s);
        if (!AppendNameRef(s, value)) return false;
    } else if (kCharClass[static_cast<unsigned char>(c)] & kNumberStart) {
        const TNumber number = ReadNumber(s);
        if constexpr (kLenient)
            if (!number.Ok) return LenientNumberValue(s, name, ref, start);
        s.Out.Put2(1, number.IsFloat ? 1 : 2);
        WriteNameRef(s, name, ref);
        if (!number.Ok)
            return Fail(s, (number.IsFloat ? "Error on property  " : "Error on property ") + std::string(name),
                        NumberReason(TrimControls({s.Text + start, static_cast<std::size_t>(s.Pos - start)}), true),
                        start);
        s.Out.Put32(number.Bits);
    } else {
        s.Out.Put2(1, 0);
        WriteNameRef(s, name, ref);
        const std::string_view word = ReadBareToken(s);
        SkipBlanks(s);
        if (!AppendNameRef(s, word)) return false;
    }
    if constexpr (kLenient)
        if (c != '"') return EndUnquotedValue(s, start);
    StatementEnd(s);
    return true;
}

// Blanks from pos, the single space before or after a "=" without a look at the index.
inline std::int32_t QuickBlanks(TCompileState& s, std::int32_t pos)
{
    const char* const text = s.Text;
    if (text[pos] == ' ' && !(kCharClass[static_cast<unsigned char>(text[pos + 1])] & kBlank)) return pos + 1;
    if (!(kCharClass[static_cast<unsigned char>(text[pos])] & kBlank)) return pos;
    return NextSet<&TBlockBits::Token>(s.Index, text, s.Length, pos + 1);
}

/* The common value entry, name = short number or quoted string [;], read with the position
   in a register and without a call per token; what it writes is what ValueEntry writes.
   False, with nothing read, for anything else, near the end of the text, and where a
   count or the string table is about to be full (the full path reports those). The name's
   reference is left in s.QuickName for the duplicate-name lint; when it read the name of
   an entry that is no value, where that name ends goes to read. */
bool QuickValueEntry(TCompileState& s, TBody& body, TReadName& read)
{
    const char* const text = s.Text;
    std::int32_t pos = s.Pos;
    const std::int32_t quickEnd = s.Length - 64;  // the short number scan reads 40 bytes ahead
    if (pos >= quickEnd || text[pos] == '#' || (kCharClass[static_cast<unsigned char>(text[pos])] & kDelimiter))
        return false;
    if (body.Count == PackIndex(kMaxCompact) || s.Conv.NameTable.size() + 2 > kMaxCompact) return false;
    const std::int32_t nameEnd = NextSet<&TBlockBits::Delimiter>(s.Index, text, s.Length, pos + 1);
    if (nameEnd >= quickEnd) return false;
    const std::string_view name{text + pos, static_cast<std::size_t>(nameEnd - pos)};
    pos = QuickBlanks(s, nameEnd);
    if (pos >= quickEnd) return false;
    if (text[pos] != '=' || EqualsUpper(name, "CLASS")) {
        read = {nameEnd, pos};
        return false;
    }
    const std::int32_t start = QuickBlanks(s, pos + 1);
    if (start >= quickEnd) return false;
    const char c = text[start];
    std::int32_t end;
    std::uint8_t kind = 0;
    std::uint32_t bits = 0;
    std::string_view value;
    if (kCharClass[static_cast<unsigned char>(c)] & kNumberStart) {
        // the token ends at the next delimiter (found in the index); the scan must agree
        end = NextSet<&TBlockBits::Delimiter>(s.Index, text, s.Length, start + 1);
        if (!QuickNumberIn(text + start, text + s.Length, text + end, kind, bits)) return false;
    } else if (c == '"') {
        end = NextSet<&TBlockBits::Quote>(s.Index, text, s.Length, start + 1);
        if (end >= quickEnd) return false;
        value = {text + start + 1, static_cast<std::size_t>(end - start - 1)};
        ++end;
        if (text[end] == '"') {
            // doubled marks: collapsed into the scratch text; unterminated, the full path reports it
            const std::int32_t at = s.Pos;
            if (!ReadDoubledString(s, start + 1, end - 1, value) || s.Pos >= quickEnd) {
                s.Pos = at;
                return false;
            }
            end = std::exchange(s.Pos, at);
        }
    } else {
        return false;
    }
    NextCount(body.Count);
    const TInterned ref = s.Conv.NameTable.InternName(name);
    s.QuickName = ref.Ref;
    if (c == '"') {
        const TInterned r = s.Conv.NameTable.InternName(value);
        s.Out.PutStringEntry(ref.Ref, ref.FirstUse, name, r.Ref, r.FirstUse, value);
    } else {
        s.Out.PutNumberEntry(kind, ref.Ref, ref.FirstUse, name, bits);
    }
    pos = QuickBlanks(s, end);
    if (pos < s.Length && text[pos] == ';') ++pos;
    s.Pos = pos;
    return true;
}

/* class -> CLASS name [: base] { body } [;]
   Opens the body; its entries follow as statements of the new top of the stack. */
bool ClassEntry(TCompileState& s, std::vector<TBody>& bodies, std::int32_t start)
{
    TBody body;
    body.Start = start;
    const std::int32_t namePos = s.Pos;
    body.Name = ReadBareToken(s);
    s.Out.Put(0);
    TInterned ref;
    if (!InternEntryName(s, body.Name, ref)) return false;
    WriteNameRef(s, body.Name, ref);
    SkipBlanks(s);
    std::int32_t basePos = -1;
    if (Peek(s) == ':') {
        ++s.Pos;
        SkipBlanks(s);
        basePos = s.Pos;
        body.Base = ReadBareToken(s);
        body.HasBase = true;
        s.Out.PutBytes(body.Base);
    }
    s.Out.Put(0);
    SkipBlanks(s);
    if (Peek(s) != '{')
        return Fail(s, "Error on class " + TitleOf(body), ClassHeaderReason(s, body.Name, body.HasBase, body.Base, s.Pos),
                    s.Pos);
    if (body.Name.empty()) [[unlikely]]
        WarnEmptyName(s, "class", start);
    // a whole header: its name counts for the duplicate-name lint
    if (s.Lint) {
        if (s.Lenient)
            CheckEntryName<true>(s, bodies.back(), body.Name, ref, namePos);
        else
            CheckEntryName<false>(s, bodies.back(), body.Name, ref, namePos);
        body.Serial = OpenBody(*s.Lint);
        body.Shadowed = s.Lint->Shadowed.size();
    }
    if (s.Places) {
        body.Place = static_cast<std::int32_t>(s.Places->size());
        // the names are hashed here, where they were just read, not later across the text
        s.Places->push_back({namePos, static_cast<std::int32_t>(body.Name.size()), basePos,
                             static_cast<std::int32_t>(body.Base.size()), bodies.back().Place, false,
                             FoldedNameHash(body.Name), FoldedNameHash(body.Base)});
    }
    ++s.Pos;
    SkipBlanks(s);
    body.CountSlot = ReserveCount(s);
    bodies.push_back(body);
    return true;
}

/* entry -> class | array | value   (every entry counts, even one that fails)
   read: the name and the blanks after it, when the quick value entry has read them. */
template <bool kLenient>
bool Entry(TCompileState& s, std::vector<TBody>& bodies, const TReadName& read = {})
{
    const std::int32_t start = s.Pos;
    if (!CountOne(bodies.back().Count))
        return Fail(s, "Error on entry count: more than 32767 entries in one body",
                    "a class body holds at most 32767 entries; split it into classes", start);
    std::string_view name;
    if (read.After >= 0) {
        name = {s.Text + start, static_cast<std::size_t>(read.NameEnd - start)};
        s.Pos = read.After;
    } else {
        name = ReadBareToken(s);
        SkipBlanks(s);
    }
    if (EqualsUpper(name, "CLASS")) return ClassEntry(s, bodies, start);
    TInterned ref;
    if (!InternEntryName(s, name, ref)) return false;
    if (s.Lint) CheckEntryName<kLenient>(s, bodies.back(), name, ref, start);
    SkipBlanks(s);
    const bool array = LookAhead2(s, '[', ']');
    if (name.empty() && (array || Peek(s) == '=')) [[unlikely]]
        WarnEmptyName(s, array ? "array" : "property", start);
    if (array) return CompileArrayEntry(s, name, ref);
    return ValueEntry<kLenient>(s, name, ref);
}

// A range compile met the "}" of a class opened before its range: its level so far is
// one piece of that class, and the entries after it belong to the class around it.
TStep LeaveOuterBody(TCompileState& s, TBody& outer)
{
    s.Range->Closes.push_back({s.Out.Size(), outer.Count});
    outer.Count = 0;
    if (s.Lint) {
        CloseBody(*s.Lint, outer.Serial);
        outer.Serial = OpenBody(*s.Lint);
    }
    return TStep::Next;
}

// A class closed without entries: for the class model, a stand-in for the game's class.
void MarkEmpty(TCompileState& s, const TBody& body)
{
    if (s.Places && body.Place >= 0 && static_cast<std::size_t>(body.Place) < s.Places->size())
        (*s.Places)[static_cast<std::size_t>(body.Place)].Empty = body.Count == 0;
}

/* end -> } [;]   closes the innermost body */
TStep EndOfBody(TCompileState& s, std::vector<TBody>& bodies)
{
    ++s.Pos;
    SkipBlanks(s);
    if (Peek(s) == ';') {
        ++s.Pos;
        SkipBlanks(s);
    }
    if (bodies.size() == 1) return s.Range ? LeaveOuterBody(s, bodies[0]) : TStep::RootEnded;
    FillCount(s, bodies.back().CountSlot, bodies.back().Count);
    if (s.Lint) {
        UndoNameUses(*s.Lint, s.Lint->Shadowed, bodies.back().Shadowed);
        CloseBody(*s.Lint, bodies.back().Serial);
    }
    MarkEmpty(s, bodies.back());
    bodies.pop_back();
    if (s.Lenient) {
        s.Lenient->Bodies.pop_back();
        s.Lenient->Bodies.back().Before = {};  // the class entry is the one just read
    }
    return TStep::Next;
}

// ---------------------------------------------------------------- lenient reading

/* Each entry is marked, so that rule 3 can read an unquoted value again when the entry
   after it fails; a stray ";" is skipped (rule 5). */
TStep LenientEntry(TCompileState& s, std::vector<TBody>& bodies)
{
    if (Peek(s) == ';') {
        SkipStraySemicolon(s);
        return TStep::Next;
    }
    TLenientState& l = *s.Lenient;
    const std::size_t depth = bodies.size();
    TUnquoted entry{s.Pos, -1, TakeCheckpoint(s, bodies.back().Count)};
    l.ValueStart = -1;
    if (!Entry<true>(s, bodies)) {
        l.FailedEntry = entry.Start;
        return TStep::Error;
    }
    if (bodies.size() > depth) {
        l.Bodies.push_back({entry.Start, {}});
    } else {
        entry.ValueStart = l.ValueStart;
        l.Bodies.back().Before = entry.ValueStart >= 0 ? entry : TUnquoted{};
    }
    return TStep::Next;
}

/* Rule 3 after a failure: the innermost body whose failed entry (the entry itself, or the
   class entry whose body failed) follows an unquoted value on its line. Its body is
   restored to that value's entry, which is read again with the value as one string. */
TStep ReadUnquotedAgain(TCompileState& s, std::vector<TBody>& bodies)
{
    TLenientState& l = *s.Lenient;
    std::int32_t failed = std::exchange(l.FailedEntry, -1);
    for (std::size_t k = bodies.size(); k-- > 0;) {
        const TUnquoted before = l.Bodies[k].Before;
        if (failed >= 0 && ReadsAgain(s, before, failed, false)) {
            bodies.resize(k + 1);
            l.Bodies.resize(k + 1);
            Restore(s, before.At);
            bodies[k].Count = before.At.Count;
            s.Pos = before.Start;
            l.QuoteAt = before.ValueStart;
            const TStep step = LenientEntry(s, bodies);
            l.QuoteAt = -1;
            return step;
        }
        failed = l.Bodies[k].ClassStart;
    }
    return TStep::Error;
}

// The duplicate-name lint on the entry QuickValueEntry read from at; its name is read
// again only for a warning.
inline void CheckQuickEntry(TCompileState& s, const TBody& body, std::int32_t at)
{
    std::int32_t first;
    if (RepeatsInBody<false>(*s.Lint, s.QuickName, body.Serial, at, first)) [[unlikely]] {
        const std::int32_t pos = s.Pos;
        s.Pos = at;
        const std::string_view name = ReadBareToken(s);
        s.Pos = pos;
        DuplicateName(s, body, name, at, first);
    }
}

/* statement -> comment | constant | end | entry */
TStep Statement(TCompileState& s, std::vector<TBody>& bodies)
{
    const std::int32_t at = s.Pos;
    // one test of the first character for the three rarer statements: a test each would
    // branch on how the entry's name begins
    const char c = Peek(s);
    if ((c == '/') | (c == '#') | (c == '}')) [[unlikely]] {
        if (LookAhead2(s, '/', '/')) {
            SkipComment(s);
            return TStep::Next;
        }
        if (AtDefine(s)) return ConstantDefinition(s) ? TStep::Next : TStep::Error;
        if (c == '}') return EndOfBody(s, bodies);
    }
    if (s.Lenient) return LenientEntry(s, bodies);
    TReadName read;
    if (QuickValueEntry(s, bodies.back(), read)) {
        if (s.Lint) CheckQuickEntry(s, bodies.back(), at);
        return TStep::Next;
    }
    return Entry<false>(s, bodies, read) ? TStep::Next : TStep::Error;
}

// The "}" that ended the top level, found back from the cursor after it, its ";" and blanks.
std::int32_t RootClose(const TCompileState& s)
{
    std::int32_t at = s.Pos;
    const auto blanksBack = [&] {
        while (at > 0 && (kCharClass[static_cast<unsigned char>(s.Text[at - 1])] & kBlank)) --at;
    };
    blanksBack();
    if (at > 0 && s.Text[at - 1] == ';') --at;
    blanksBack();
    return at - 1;
}

// Only blanks and comments may follow the root body's closing brace.
bool RootTail(TCompileState& s)
{
    const std::int32_t close = RootClose(s);
    for (;;) {
        SkipBlanks(s);
        if (!LookAhead2(s, '/', '/')) break;
        SkipComment(s);
    }
    if (AtEnd(s)) return true;
    Fail(s, "Error on text after the closing } of the top level",
         "text after the '}' that ends the top level: a '}' too many?", s.Pos);
    FailNote(s, close, "the top level ends at this '}'");
    return false;
}

// Each enclosing class adds " - " and its title, innermost first.
void AddClassTitles(TCompileState& s, const std::vector<TBody>& bodies)
{
    if (bodies.size() < 2) return;
    std::string text = s.Host.GetStatus();
    for (std::size_t i = bodies.size() - 1; i >= 1; --i) {
        text += " - ";
        text += TitleOf(bodies[i]);
    }
    s.Host.SetStatus(text);
}

} // namespace

bool CompileBody(TCompileState& s, std::uint32_t& rootCount)
{
    std::vector<TBody> bodies(1);
    rootCount = 0;
    if (s.Lenient) StartLenient(s);
    while (s.Pos < s.Length) {
        SkipBlanks(s);
        s.Conv.Cursor = s.Pos + 1;
        s.Host.SetProgress(s.Conv.Cursor);
        s.Host.ProcessMessages();
        if (s.Pos >= s.Stop || (s.Range && s.Range->Abandoned->load(std::memory_order_relaxed))) break;
        TStep step = Statement(s, bodies);
        if (step == TStep::Error && s.Lenient) step = ReadUnquotedAgain(s, bodies);
        if (step == TStep::Error) {
            AddClassTitles(s, bodies);
            s.Conv.Cursor = s.Pos + 1;
            return false;
        }
        if (step == TStep::RootEnded) {
            if (!RootTail(s)) return false;
            break;
        }
    }
    // A range compile that stopped before the end leaves its open classes to the join.
    if (s.Range && s.Pos < s.Length) {
        for (std::size_t i = 1; i < bodies.size(); ++i) s.Range->Open.push_back({bodies[i].CountSlot, bodies[i].Count});
        rootCount = bodies[0].Count;
        return true;
    }
    // The end of the text closes every open body.
    while (bodies.size() > 1) {
        if (s.Enabled & BitOf(TWarningKind::UnclosedClass)) WarnUnclosedClass(s, TitleOf(bodies.back()), bodies.back().Start);
        FillCount(s, bodies.back().CountSlot, bodies.back().Count);
        MarkEmpty(s, bodies.back());
        bodies.pop_back();
    }
    rootCount = bodies[0].Count;
    s.Conv.Cursor = s.Pos + 1;
    return true;
}

} // namespace vantrel::detail
