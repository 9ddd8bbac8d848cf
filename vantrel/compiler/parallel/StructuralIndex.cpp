#include "StructuralIndex.h"

#include "vantrel/text/CharClasses.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VANTREL_HAVE_AVX2_PATH 1
#endif

namespace vantrel::detail {

namespace {

constexpr TBlockBits kPastTheEnd{~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}};

// One block, byte by byte; bytes at or past `length` count as set.
TBlockBits ClassifyBlockPlain(const char* text, std::size_t length, std::size_t block)
{
    const std::size_t begin = block * 64;
    if (begin >= length) return kPastTheEnd;
    const std::size_t n = length - begin < 64 ? length - begin : 64;
    TBlockBits b{0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[begin + i]);
        const std::uint8_t k = kCharClass[c];
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (!(k & kBlank)) b.Token |= bit;
        if (k & kDelimiter) b.Delimiter |= bit;
        if (c == '"') b.Quote |= bit;
    }
    if (n < 64) {
        const std::uint64_t past = ~std::uint64_t{0} << n;
        b.Token |= past;
        b.Delimiter |= past;
        b.Quote |= past;
    }
    return b;
}

// The wide classifiers do the full blocks; the last, partial one goes byte by byte.
template <class Block>
void ClassifyWith(Block block, const char* text, std::size_t length, std::size_t firstBlock, std::span<TBlockBits> out)
{
    const std::size_t fullBlocks = length / 64;
    std::size_t i = 0;
    for (; i < out.size() && firstBlock + i < fullBlocks; ++i) out[i] = block(text + (firstBlock + i) * 64);
    for (; i < out.size(); ++i) out[i] = ClassifyBlockPlain(text, length, firstBlock + i);
}

#if defined(__SSE2__)

// Sixteen bytes at once: one compare per character that matters.
TBlockBits ClassifyBlockSse2(const char* p)
{
    std::uint64_t blank = 0, delimiter = 0, quote = 0;
    for (int lane = 0; lane < 4; ++lane) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + lane * 16));
        auto eq = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        const __m128i blanks = _mm_or_si128(_mm_or_si128(eq(' '), eq('\t')), _mm_or_si128(eq('\n'), eq('\r')));
        // ':' and ';' differ in the lowest bit only
        const __m128i colons = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(1)), _mm_set1_epi8(';'));
        const __m128i marks = _mm_or_si128(_mm_or_si128(eq('='), eq('[')), _mm_or_si128(eq('{'), eq('}')));
        const __m128i rest = _mm_or_si128(_mm_or_si128(eq(','), eq('/')), colons);
        const __m128i delimiters = _mm_or_si128(blanks, _mm_or_si128(marks, rest));
        const int shift = lane * 16;
        blank |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(blanks))} << shift;
        delimiter |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(delimiters))} << shift;
        quote |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(eq('"')))} << shift;
    }
    return {~blank, delimiter, quote};
}

#endif

#if defined(VANTREL_HAVE_AVX2_PATH)

// Thirty-two bytes at once through two nibble lookups. A byte's class is the AND of the
// entries for its low and its high nibble; each bit stands for a group of bytes that is
// exactly (some low nibbles) x (some high nibbles):
//   bit 0  09 0A 0D        bit 1  20              (the blanks)
//   bit 2  2C 2F           bit 3  3A 3B 3D
//   bit 4  5B 7B           bit 5  7D              (with the blanks: the delimiters)
//   bit 7  22                                     (the quotation mark)
// Bytes from 80 up have high nibbles whose entries are 0.
__attribute__((target("avx2"))) TBlockBits ClassifyBlockAvx2(const char* p)
{
    const __m256i lowTable = _mm256_setr_epi8(0x02, 0, char(0x80), 0, 0, 0, 0, 0, 0, 0x01, 0x09, 0x18, 0x04, 0x29, 0, 0x04,
                                              0x02, 0, char(0x80), 0, 0, 0, 0, 0, 0, 0x01, 0x09, 0x18, 0x04, 0x29, 0, 0x04);
    const __m256i highTable = _mm256_setr_epi8(0x01, 0, char(0x86), 0x08, 0, 0x10, 0, 0x30, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0x01, 0, char(0x86), 0x08, 0, 0x10, 0, 0x30, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    std::uint64_t token = 0, delimiter = 0, quote = 0;
    for (int half = 0; half < 2; ++half) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + half * 32));
        const __m256i low = _mm256_shuffle_epi8(lowTable, _mm256_and_si256(v, nibble));
        const __m256i high = _mm256_shuffle_epi8(highTable, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
        const __m256i cls = _mm256_and_si256(low, high);
        const __m256i zero = _mm256_setzero_si256();
        const auto notBlank = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(cls, _mm256_set1_epi8(0x03)), zero)));
        const auto notDelimiter = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(cls, _mm256_set1_epi8(0x3F)), zero)));
        const auto quotes = static_cast<std::uint32_t>(_mm256_movemask_epi8(cls));
        const int shift = half * 32;
        token |= std::uint64_t{notBlank} << shift;
        delimiter |= std::uint64_t{~notDelimiter} << shift;
        quote |= std::uint64_t{quotes} << shift;
    }
    return {token, delimiter, quote};
}

__attribute__((target("avx2"))) void ClassifyBlocksAvx2(const char* text, std::size_t length, std::size_t firstBlock,
                                                        std::span<TBlockBits> out)
{
    // the loop of ClassifyWith, spelled out so that the block function is inlined
    const std::size_t fullBlocks = length / 64;
    std::size_t i = 0;
    for (; i < out.size() && firstBlock + i < fullBlocks; ++i) out[i] = ClassifyBlockAvx2(text + (firstBlock + i) * 64);
    for (; i < out.size(); ++i) out[i] = ClassifyBlockPlain(text, length, firstBlock + i);
}

#endif

} // namespace

bool HasClassifier(TClassifier kind)
{
    switch (kind) {
    case TClassifier::Plain: return true;
#if defined(__SSE2__)
    case TClassifier::Sse2: return true;
#endif
#if defined(VANTREL_HAVE_AVX2_PATH)
    case TClassifier::Avx2: return __builtin_cpu_supports("avx2");
#endif
    default: return false;
    }
}

TClassifier BestClassifier()
{
    static const TClassifier best = HasClassifier(TClassifier::Avx2)   ? TClassifier::Avx2
                                    : HasClassifier(TClassifier::Sse2) ? TClassifier::Sse2
                                                                       : TClassifier::Plain;
    return best;
}

void ClassifyBlocks(TClassifier kind, const char* text, std::size_t length, std::size_t firstBlock,
                    std::span<TBlockBits> out)
{
    switch (kind) {
#if defined(VANTREL_HAVE_AVX2_PATH)
    case TClassifier::Avx2: ClassifyBlocksAvx2(text, length, firstBlock, out); return;
#endif
#if defined(__SSE2__)
    case TClassifier::Sse2: ClassifyWith(ClassifyBlockSse2, text, length, firstBlock, out); return;
#endif
    default:
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = ClassifyBlockPlain(text, length, firstBlock + i);
    }
}

void FillWindow(TStructuralIndex& x, const char* text, std::size_t length, std::uint32_t block)
{
    x.First = block;
    x.Held = TStructuralIndex::kWindowBlocks;
    ClassifyBlocks(x.Kind, text, length, block, x.Bits);
}

} // namespace vantrel::detail
