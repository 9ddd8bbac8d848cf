// The stage's entry point and its text loop: what the compiler will read, with comments,
// directives, macro uses and enum blocks taken care of on the way.
#include "Preprocessor.h"

#include "FormatInteger.h"
#include "PpState.h"

#include "vantrel/support/Memory.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrel::preprocess {

namespace {

using detail::TState;
constexpr auto npos = std::string_view::npos;

// ---------------------------------------------------------------- the quick look

bool AtLineStart(std::string_view t, std::size_t at)
{
    while (at > 0 && detail::IsSpace(t[at - 1])) --at;
    return at == 0 || t[at - 1] == '\n';
}

// A "//" whose comment the whole reading keeps, as the compiler skips it there: at the start,
// after a statement's end, an opening brace, a list comma or an "=" of an empty value (not
// one whose value stands on the next line). Not after "}": the ";" that may follow a closing
// brace is looked for across blanks only.
// The comment at lastQuiet (to lastQuietEnd) was quiet and holds no quotation mark: a "//"
// right after it on a later line is as quiet as it is.
bool QuietComment(std::string_view t, std::size_t at, std::size_t lastQuiet, std::size_t lastQuietEnd)
{
    std::size_t k = at;
    while (k > 0 && detail::IsBlank(t[k - 1])) --k;
    if (k == 0) return true;
    const char c = t[k - 1];
    if (c == '=') return !detail::ValueOnNextLine(t, detail::LineEnd(t, at));
    if (c == ';' || c == '{' || c == ',') return true;
    return lastQuiet != npos && k - 1 >= lastQuiet && k - 1 < lastQuietEnd;
}

// "enum" then blanks before the "{" at `at` (with a comment between them the slashes say
// enough). Looked for from the braces: "e" is too common a letter to search for.
bool EnumBefore(std::string_view t, std::size_t at)
{
    std::size_t k = at;
    while (k > 0 && detail::IsBlank(t[k - 1])) --k;
    return k >= 4 && t.substr(k - 4, 4) == "enum" && (k == 4 || !detail::IsIdentChar(t[k - 5]));
}

// Calls look(at) at every "#", "/" and "{" of the text in order, in one pass; true as soon
// as look does.
template <typename TLook>
bool AnyMark(std::string_view t, TLook look)
{
    const char* const d = t.data();
    const std::size_t n = t.size();
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i hash = _mm_set1_epi8('#'), slash = _mm_set1_epi8('/'), brace = _mm_set1_epi8('{');
    for (; k + 16 <= n; k += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
        const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, hash), _mm_cmpeq_epi8(b, slash)), _mm_cmpeq_epi8(b, brace));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(m)); mask; mask &= mask - 1)
            if (look(k + static_cast<std::size_t>(__builtin_ctz(mask)))) return true;
    }
#endif
    for (; k < n; ++k)
        if ((d[k] == '#' || d[k] == '/' || d[k] == '{') && look(k)) return true;
    return false;
}

// True when the text holds nothing that preprocessing would change: no block comment, no
// directive but the format's integer constants, no enum block, no macro, and only comments
// that the compiler skips the same way. Then the text goes to the compiler as it is.
bool NothingToDo(std::string_view t, const TPreprocessOptions& options)
{
    if (!options.Defines.empty()) return false;
    // Every "/" outside strings begins a line comment in a text that compiles plainly; the
    // slashes before slashFrom are inside a comment already looked at.
    std::size_t lastQuiet = npos, lastQuietEnd = 0, slashFrom = 0;
    return !AnyMark(t, [&](std::size_t at) {
        const char c = t[at];
        if (c == '#') return AtLineStart(t, at) && ConstantLineEnd(t, at, nullptr, nullptr) == npos;
        if (c == '{') return EnumBefore(t, at);
        if (at < slashFrom) return false;
        if (at + 1 < t.size() && t[at + 1] == '*') return true;
        if (at + 1 >= t.size() || t[at + 1] != '/') return false;
        if (!QuietComment(t, at, lastQuiet, lastQuietEnd)) return true;
        // The quick look does not know strings. After a "//" that might stand inside one, a
        // quotation mark on the rest of the line could close it: then every later "/" of the
        // line is looked at too, and the comment vouches for no line after it.
        const std::size_t lineEnd = detail::LineEnd(t, at);
        if (t.substr(at, lineEnd - at).find('"') != npos) {
            lastQuiet = npos;
            slashFrom = at + 2;
            return false;
        }
        lastQuiet = at;
        lastQuietEnd = lineEnd;
        slashFrom = lineEnd;
        return false;
    });
}

// ---------------------------------------------------------------- the text loop

bool AtStatementStart(const TState& s)
{
    const char c = s.Lex.LastSignificant;
    return s.Lex.ListDepth == 0 && (c == 0 || c == ';' || c == '{' || c == '}');
}

// A quoted string opens only where the compiler reads a value or a list element; elsewhere
// a quotation mark is part of a bare token.
bool OpensString(const TState& s, std::string_view t, std::size_t at)
{
    if (s.Lex.LastSignificant == '=') return true;
    return s.Lex.ListDepth > 0 && (at == 0 || detail::IsCompilerDelimiter(t[at - 1]));
}

// In a group that is not read: lines go by (as empty lines), block comments still count.
std::size_t SkipLine(TState& s, int file, std::string_view t, std::size_t i)
{
    std::size_t lines = 0;
    for (;;) {
        const std::size_t end = detail::LineEnd(t, i);
        const std::size_t open = t.substr(i, end - i).find("/*");
        if (open == npos) {
            i = end;
            break;
        }
        const std::size_t close = detail::SkipBlockComment(t, i + open);
        if (close == npos) detail::Fail("Error on comment", "/* without */: the comment opened here is not closed", file, i + open);
        for (std::size_t k = i + open; k < close; ++k) lines += t[k] == '\n';
        i = close;
    }
    std::string breaks;
    for (std::size_t k = 0; k <= lines && i < t.size(); ++k) breaks += "\r\n";
    detail::EmitAt(s, file, i, breaks);
    return i < t.size() ? i + 2 : i;
}

void GiveWarnings(const TState& s, TPreprocessed& result)
{
    for (const detail::TStageWarning& w : s.Warnings) {
        TDiagnostic d{w.File >= 0 ? LocateInFile(s.Map, w.File, w.Offset) : TSourceLocation{}, w.Text, w.Kind, {}};
        if (!w.Note.empty())
            d.Notes.push_back({w.NoteFile >= 0 ? LocateInFile(s.Map, w.NoteFile, w.NoteOffset) : TSourceLocation{}, w.Note});
        result.Warnings.push_back(std::move(d));
    }
    result.WarningCount = s.WarningCount;
}

} // namespace

namespace detail {

void ProcessFile(TState& s, int file)
{
    const std::string_view t = s.Map.Files[static_cast<std::size_t>(file)].Text();
    const std::size_t base = s.Conditions.size();
    s.IncludeStack.push_back(file);
    std::size_t i = 0, run = 0;
    auto flush = [&](std::size_t to) {
        if (to > run) EmitCopy(s, file, run, t.substr(run, to - run));
        run = to;
    };
    auto active = [&] { return s.Conditions.empty() || s.Conditions.back().Active; };
    bool lineStart = true;
    TPlainRuns runs;
    std::size_t lettersFor = npos;  // the macros' letters the runs were set up for
    while (i < t.size()) {
        if (lineStart) {
            lineStart = false;
            std::size_t q = i;
            while (q < t.size() && IsSpace(t[q])) ++q;
            if (q < t.size() && t[q] == '#') {
                runs.HashSeen = q;
                flush(i);
                const std::size_t end = Directive(s, file, q, active());
                if (end != npos) {
                    i = run = end;
                    continue;
                }
            }
        }
        if (!active()) {
            flush(i);
            i = run = SkipLine(s, file, t, i);
            lineStart = true;
            continue;
        }
        if (s.MacroLetters.size() != lettersFor) {
            lettersFor = s.MacroLetters.size();
            runs.SetLetters(s.MacroLetters);
        }
        const std::size_t next = runs.Skip(s, t, i, lineStart);
        if (next != i || lineStart) {
            i = next;
            continue;
        }
        const char c = t[i];
        if (c == '\r') {
            i += (i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
            lineStart = true;
            continue;
        }
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            const char last = s.Lex.LastSignificant;
            if (last == '=' && ValueOnNextLine(t, LineEnd(t, i))) {
                // "x[]= // note" with the list on the next line: the value is that list.
                flush(i);
                i = run = LineEnd(t, i);
            } else if (last == 0 || last == ';' || last == '{' || last == ',' || last == '=') {
                // Kept: the compiler reads it as a comment there (after "=", as the end of an
                // empty value), and removing it could change what the blanks around it join.
                i = LineEnd(t, i);
                if (last == '=') s.Lex.LastSignificant = ';';
            } else {
                flush(i);
                i = run = LineEnd(t, i);
            }
            continue;
        }
        if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            flush(i);
            const std::size_t end = SkipBlockComment(t, i);
            if (end == npos) Fail("Error on comment", "/* without */: the comment opened here is not closed", file, i);
            if (MapHasRoom(s)) {
                std::string blank = " ";
                for (std::size_t k = i; k < end; ++k)
                    if (t[k] == '\n') blank += "\r\n";
                EmitAt(s, file, i, blank);
            } else {
                EmitBlanked(s, file, i, t.substr(i, end - i));
            }
            i = run = end;
            continue;
        }
        if (c == '"' && OpensString(s, t, i)) {
            i = SkipQuoted(t, i);
            s.Lex.LastSignificant = '"';
            continue;
        }
        if (c == '{' && (s.Lex.LastSignificant == '=' || s.Lex.ListDepth > 0)) ++s.Lex.ListDepth;
        if (c == '}' && s.Lex.ListDepth > 0) --s.Lex.ListDepth;
        if (IsDigit(c)) {
            std::size_t j = i + 1;
            while (j < t.size() && (IsIdentChar(t[j]) || t[j] == '.')) ++j;
            s.Lex.LastSignificant = t[j - 1];
            i = j;
            continue;
        }
        if (IsIdentStart(c)) {
            std::size_t j = i + 1;
            while (j < t.size() && IsIdentChar(t[j])) ++j;
            const std::string_view word = t.substr(i, j - i);
            if (word == "enum" && AtStatementStart(s)) {
                flush(i);
                const std::size_t end = EnumBlock(s, file, i);
                if (end != npos) {
                    i = run = end;
                    continue;
                }
            }
            if (FindExpandable(s, word)) {
                flush(i);
                const std::size_t end = ExpandUse(s, file, i, word);
                if (end != npos) {
                    i = run = end;
                    continue;
                }
            }
            s.Lex.LastSignificant = t[j - 1];
            i = j;
            continue;
        }
        s.Lex.LastSignificant = c;
        ++i;
    }
    flush(t.size());
    if (s.Conditions.size() > base) {
        const TCondition& open = s.Conditions[base];
        Fail("Error on #if", "no #endif for it in this file", open.File, open.Offset);
    }
    s.IncludeStack.pop_back();
}

} // namespace detail

TPreprocessed Preprocess(const TTopFile& top, const TPreprocessOptions& options)
{
    TPreprocessed result;
    TMapFile topFile;
    topFile.Path = top.Path;
    topFile.Storage = top.Storage;
    topFile.Begin = top.Begin;
    topFile.End = top.End;
    if (NothingToDo(topFile.Text(), options)) {
        result.Unchanged = true;
        result.Map.Files.push_back(std::move(topFile));
        return result;
    }
    TState s{options, {}, {}, {}, {}, 0, {}, {}, {}, 0, {}, {}, 0, 0, 0, topFile.Text().size(), false, {}, {}};
    s.Map.Files.push_back(std::move(topFile));
    s.Out.reserve(s.Map.Files[0].Text().size() + 64);
    AdviseLargePages(s.Out.data(), s.Out.capacity());
    try {
        for (const std::string& d : options.Defines) detail::DefineFromCommandLine(s, d);
        detail::ProcessFile(s, 0);
    } catch (const detail::TFault& f) {
        result.Error = f.Text;
        result.ErrorReason = f.Reason;
        result.FileFault = f.FileAccess;
        if (f.File >= 0) result.ErrorLocation = LocateInFile(s.Map, f.File, f.Offset);
        GiveWarnings(s, result);
        result.Map = std::move(s.Map);
        return result;
    }
    GiveWarnings(s, result);
    // Only blanks go: a control byte left at the end by a removed comment is part of the
    // token before it, as the compiler reads the source plainly.
    std::size_t lead = 0;
    while (lead < s.Out.size() && detail::IsBlank(s.Out[lead])) ++lead;
    while (s.Out.size() > lead && detail::IsBlank(s.Out.back())) s.Out.pop_back();
    result.Map = std::move(s.Map);
    if (std::string_view(s.Out).substr(lead) == result.Map.Files[0].Text() && result.Map.Files.size() == 1) {
        result.Unchanged = true;
        return result;
    }
    result.Output = std::move(s.Out);
    result.Lead = lead;
    return result;
}

TSourceLocation LocateOutput(const TPreprocessed& result, std::int32_t cursor)
{
    const std::size_t offset = cursor > 0 ? static_cast<std::size_t>(cursor - 1) : 0;
    if (result.Unchanged) return LocateInFile(result.Map, 0, offset);
    return LocateOffset(result.Map, result.Lead + offset);
}

} // namespace vantrel::preprocess
