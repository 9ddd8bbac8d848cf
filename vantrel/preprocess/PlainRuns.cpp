// The text loop's fast stretch: text that holds nothing the stage changes goes by in blocks
// of bytes. Strings and braces are followed on the way (they decide where a string opens);
// the stretch ends only where a comment, a directive's line, an enum block or a word that may
// be a macro begins.
#include "PpState.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrel::preprocess::detail {

namespace {

constexpr auto npos = std::string_view::npos;

// The letter at k begins a word as the text loop reads tokens, not the inside of a word or
// of a number (a number takes every letter, digit and "." after it: 1.5e3, 12abc).
bool WordStartsAt(std::string_view t, std::size_t k)
{
    if (k == 0) return true;
    if (IsIdentChar(t[k - 1])) return false;
    if (t[k - 1] != '.') return true;
    std::size_t q = k;
    while (q > 0 && (IsIdentChar(t[q - 1]) || t[q - 1] == '.')) --q;
    while (q < k) {
        if (IsDigit(t[q])) return false;
        if (t[q] == '.') ++q;
        else
            while (q < k && IsIdentChar(t[q])) ++q;
    }
    return true;
}

// The start of the line of a "#" when only spaces stand before it there, as the text loop
// sees line starts (after a CR, or at the start); npos otherwise.
std::size_t DirectiveLineStart(std::string_view t, std::size_t k)
{
    std::size_t q = k;
    while (q > 0 && IsSpace(t[q - 1])) --q;
    if (q == 0 || t[q - 1] == '\r' || (t[q - 1] == '\n' && q >= 2 && t[q - 2] == '\r')) return q;
    return npos;
}

// One stretch: what the text loop would know of the text read so far.
struct TStretch {
    const TState& State;
    std::string_view T;
    std::size_t From;
    TLexContext& Lex;
    std::size_t& HashSeen;
    std::size_t Known;  // Lex.LastSignificant stands for the text before here
    std::size_t End = npos;
    bool LineStart = false;
    bool InString = false;     // in a quoted string: only its closing mark counts
    std::size_t Doubled = 0;   // the second mark of a doubled one inside a string

    // The last character before k that is not blank.
    char LastBefore(std::size_t k) const
    {
        for (std::size_t q = k; q > Known; --q)
            if (!IsBlank(T[q - 1])) return T[q - 1];
        return Lex.LastSignificant;
    }

    // An "enum" word from From on with only blanks between it and k: where it begins, else
    // npos. Enum blocks are looked for from their brace (or a comment before it), as "e" is
    // too common a letter to stop at.
    std::size_t EnumBefore(std::size_t k) const
    {
        std::size_t q = k;
        while (q > From && IsBlank(T[q - 1])) --q;
        if (q < From + 4 || T.substr(q - 4, 4) != "enum" || !WordStartsAt(T, q - 4)) return npos;
        return q - 4;
    }

    // A candidate at k: npos when the stretch goes on after it, else where the loop goes on
    // (End set: the stretch ends).
    std::size_t At(std::size_t k)
    {
        const char c = T[k];
        if (InString) {
            if (c != '"' || k == Doubled) return npos;
            if (k + 1 < T.size() && T[k + 1] == '"') {
                Doubled = k + 1;  // a doubled mark stays inside
                return npos;
            }
            InString = false;
            Known = k + 1;
            return npos;
        }
        switch (c) {
        case '"': {
            const char last = LastBefore(k);
            InString = last == '=' || (Lex.ListDepth > 0 && (k == 0 || IsCompilerDelimiter(T[k - 1])));
            Lex.LastSignificant = '"';
            Known = k + 1;
            return npos;
        }
        case '{':
            if (const std::size_t e = EnumBefore(k); e != npos) {
                End = e;
                return e;
            }
            if (LastBefore(k) == '=' || Lex.ListDepth > 0) ++Lex.ListDepth;
            Lex.LastSignificant = c;
            Known = k + 1;
            return npos;
        case '}':
            if (Lex.ListDepth > 0) --Lex.ListDepth;
            Lex.LastSignificant = c;
            Known = k + 1;
            return npos;
        case '/':
            // A line comment kept where it stands (after a statement's end, "{" or a list's
            // ","): the text loop goes past it, and its words count for nothing.
            if (k + 1 < T.size() && T[k + 1] == '/') {
                const char last = LastBefore(k);
                if (last == 0 || last == ';' || last == '{' || last == ',') {
                    Lex.LastSignificant = last;
                    return Known = LineEnd(T, k);
                }
            }
            // The enum word before a comment: its block may come after the comment.
            End = EnumBefore(k);
            if (End == npos) End = k;
            return End;
        case '#': {
            if (HashSeen != npos && k <= HashSeen) return npos;
            const std::size_t line = DirectiveLineStart(T, k);
            if (line == npos || line < From) return npos;
            HashSeen = k;
            LineStart = true;
            End = line;
            return line;
        }
        default: {
            if (!WordStartsAt(T, k)) return npos;
            // Only a macro's use or an enum block ends the stretch; any other word is text.
            std::size_t j = k + 1;
            while (j < T.size() && IsIdentChar(T[j])) ++j;
            const std::string_view word = T.substr(k, j - k);
            if (word != "enum" && !FindExpandable(State, word)) return npos;
            End = k;
            return k;
        }
        }
    }
};

} // namespace

void TPlainRuns::SetLetters(std::string_view letters)
{
    Letters = letters;
    Stops.fill(false);
    for (const char c : {'/', '"', '{', '}', '#'}) Stops[static_cast<unsigned char>(c)] = true;
    for (const char c : letters) Stops[static_cast<unsigned char>(c)] = true;
}

std::size_t TPlainRuns::Skip(TState& state, std::string_view t, std::size_t from, bool& lineStart)
{
    TStretch s{state, t, from, state.Lex, HashSeen, from};
    const std::size_t n = t.size();
    std::size_t k = from;
    // The first byte alone: a letter's word start looks one byte back.
    if (k == 0 && n > 0) {
        const std::size_t next = Stops[static_cast<unsigned char>(t[0])] ? s.At(0) : npos;
        k = next == npos ? 1 : next;
    }
#if defined(__SSE2__)
    if (Letters.size() <= 8) {
        const __m128i fixed[5] = {_mm_set1_epi8('/'), _mm_set1_epi8('"'), _mm_set1_epi8('{'), _mm_set1_epi8('}'),
                                  _mm_set1_epi8('#')};
        __m128i letters[8];
        for (std::size_t l = 0; l < Letters.size(); ++l) letters[l] = _mm_set1_epi8(Letters[l]);
        const __m128i caseBit = _mm_set1_epi8(0x20), beforeA = _mm_set1_epi8('a' - 1), afterZ = _mm_set1_epi8('z' + 1);
        const __m128i before0 = _mm_set1_epi8('0' - 1), after9 = _mm_set1_epi8('9' + 1), underscore = _mm_set1_epi8('_');
        while (s.End == npos && k + 16 <= n) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + k));
            // inside a string only quotation marks count: most of a string's blocks have none
            const unsigned quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, fixed[1])));
            if (s.InString && !quotes) {
                k += 16;
                continue;
            }
            __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, fixed[0]), _mm_cmpeq_epi8(b, fixed[1])),
                                     _mm_or_si128(_mm_cmpeq_epi8(b, fixed[2]), _mm_cmpeq_epi8(b, fixed[3])));
            m = _mm_or_si128(m, _mm_cmpeq_epi8(b, fixed[4]));
            if (!Letters.empty()) {
                // a letter counts only where no letter, digit or _ stands before it
                __m128i hits = _mm_cmpeq_epi8(b, letters[0]);
                for (std::size_t l = 1; l < Letters.size(); ++l) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(b, letters[l]));
                if (_mm_movemask_epi8(hits)) {
                    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + k - 1));
                    const __m128i lower = _mm_or_si128(p, caseBit);
                    const __m128i ident = _mm_or_si128(
                        _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(lower, beforeA), _mm_cmplt_epi8(lower, afterZ)),
                                     _mm_and_si128(_mm_cmpgt_epi8(p, before0), _mm_cmplt_epi8(p, after9))),
                        _mm_cmpeq_epi8(p, underscore));
                    m = _mm_or_si128(m, _mm_andnot_si128(ident, hits));
                }
            }
            std::size_t jump = npos;
            for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(m)); jump == npos;) {
                const unsigned live = s.InString ? mask & quotes : mask;
                if (!live) break;
                const unsigned bit = static_cast<unsigned>(__builtin_ctz(live));
                jump = s.At(k + bit);
                mask &= bit == 15 ? 0u : ~0u << (bit + 1);
            }
            k = jump == npos ? k + 16 : jump;
        }
    }
#endif
    while (s.End == npos && k < n) {
        const std::size_t next = Stops[static_cast<unsigned char>(t[k])] ? s.At(k) : npos;
        k = next == npos ? k + 1 : next;
    }
    if (s.InString) s.Known = n;  // a string not closed takes the rest of the text
    const std::size_t end = s.End == npos ? n : s.End;
    state.Lex.LastSignificant = s.LastBefore(end);
    lineStart = s.LineStart;
    return end;
}

} // namespace vantrel::preprocess::detail
