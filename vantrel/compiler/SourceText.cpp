#include "SourceText.h"

#include "vantrel/text/TextRules.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantrel {

// What one pass over the bytes finds out.
struct TByteSurvey {
    bool HasZero = false;
    bool OnlyCrLf = true;  // every line break already is CR LF: the bytes can be used as they are
};

static void SurveyBytes(const char* p, std::size_t n, bool& lastWasCr, TByteSurvey& survey)
{
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == 0) survey.HasZero = true;
        if ((c == '\n') != lastWasCr) survey.OnlyCrLf = false;
        lastWasCr = c == '\r';
    }
}

static TByteSurvey Survey(std::string_view s)
{
    TByteSurvey survey;
    bool lastWasCr = false;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Thirty-two bytes a step, with no mask taken out of the loop: an LF must stand where
    // the bytes one back, loaded as they are, have a CR, and the other way round.
    if (s.size() > 33) {
        SurveyBytes(s.data(), 1, lastWasCr, survey);
        const __m128i zero = _mm_setzero_si128(), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
        __m128i mismatch = zero, zeros = zero;
        const char* p = s.data();
        for (i = 1; i + 32 <= s.size(); i += 32) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
            const __m128i aBack = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 1));
            const __m128i bBack = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 15));
            mismatch = _mm_or_si128(mismatch, _mm_xor_si128(_mm_cmpeq_epi8(a, lf), _mm_cmpeq_epi8(aBack, cr)));
            mismatch = _mm_or_si128(mismatch, _mm_xor_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(bBack, cr)));
            zeros = _mm_or_si128(zeros, _mm_or_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(b, zero)));
        }
        survey.HasZero = survey.HasZero || _mm_movemask_epi8(zeros) != 0;
        survey.OnlyCrLf = survey.OnlyCrLf && _mm_movemask_epi8(mismatch) == 0;
        lastWasCr = p[i - 1] == '\r';
    }
#endif
    SurveyBytes(s.data() + i, s.size() - i, lastWasCr, survey);
    if (lastWasCr) survey.OnlyCrLf = false;  // a CR at the very end stands alone
    return survey;
}

static void TrimAndCheck(TSourceText& src)
{
    TrimBlanks(src.Bytes(), src.Begin, src.End);
    if (StartsWithByteOrderMark(src.Text())) {
        src.Error = kByteOrderMarkError;
        src.ErrorReason = kByteOrderMarkReason;
        src.ErrorOffset = src.Begin;
    }
}

static TSourceText Prepare(std::string bytes, const TByteSurvey& survey)
{
    TSourceText src;
    if (const void* z = survey.HasZero ? std::memchr(bytes.data(), 0, bytes.size()) : nullptr) {
        const std::size_t at = static_cast<const char*>(z) - bytes.data();
        if (!OnlyZerosFrom(bytes, at)) {
            src.Error = kZeroByteError;
            src.ErrorReason = kZeroByteReason;
            src.ErrorOffset = at;
            src.Storage = std::move(bytes);  // kept so that the offset can be located
            return src;
        }
        bytes.resize(at);  // zero padding at the end of a file ends the text
    }
    // after a cut at the zero bytes the survey's answer is no longer that of the bytes
    const bool onlyCrLf = survey.HasZero ? Survey(bytes).OnlyCrLf : survey.OnlyCrLf;
    src.Storage = onlyCrLf ? std::move(bytes) : JoinWithCrLf(bytes);
    TrimAndCheck(src);
    return src;
}

TSourceText PrepareSourceText(std::string bytes)
{
    const TByteSurvey survey = Survey(bytes);
    return Prepare(std::move(bytes), survey);
}

TSourceText PrepareSourceFile(TFileBytes file)
{
    if (!file.Mapped()) return PrepareSourceText(std::move(file).TakeString());
    const TByteSurvey survey = Survey(file.View());
    if (survey.HasZero || !survey.OnlyCrLf) return Prepare(std::move(file).TakeString(), survey);
    TSourceText src;
    src.File = std::move(file);
    TrimAndCheck(src);
    return src;
}

TSourcePosition LocateInSource(const TSourceText& source, std::int32_t cursor)
{
    // Line breaks in the storage are all CR LF, one per line break of the file.
    const std::size_t offset = std::min(source.Bytes().size(), source.Begin + static_cast<std::size_t>(cursor - 1));
    const std::string_view before = source.Bytes().substr(0, offset);
    const auto lines = std::count(before.begin(), before.end(), '\n');
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    return {static_cast<std::int32_t>(lines + 1), static_cast<std::int32_t>(offset - lineStart + 1)};
}

TSourcePosition LocateFileOffset(std::string_view fileBytes, std::size_t offset)
{
    offset = std::min(offset, fileBytes.size());
    std::int32_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        const char c = fileBytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < offset && fileBytes[i + 1] == '\n') ++i;
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, static_cast<std::int32_t>(offset - lineStart + 1)};
}

} // namespace vantrel
