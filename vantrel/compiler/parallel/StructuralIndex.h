// The structural index under the scanner: for each 64-byte block of the text, one bit per
// byte saying where blank skipping stops, where a bare token ends and where a quoted string
// may close. Built a window at a time in one wide pass, so that the scanner moves over
// blanks, tokens and strings by counting bits instead of looking at each byte. Internal
// to the compiler.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vantrel::detail {

struct TBlockBits {
    std::uint64_t Token;      // not a blank (TAB LF CR space)
    std::uint64_t Delimiter;  // a blank or one of = [ : { , ; } /
    std::uint64_t Quote;      // a quotation mark
};

// The ways of classifying blocks: byte by byte, and 16 or 32 bytes at once on x86.
enum class TClassifier { Plain, Sse2, Avx2 };

// Whether this build and this processor have the classifier.
bool HasClassifier(TClassifier kind);
// Blocks [firstBlock, firstBlock + out.size()) of the text through the given classifier
// (which must be there). Every bit at or past the end of the text is set in all three
// masks, so that every scan stops at the end.
void ClassifyBlocks(TClassifier kind, const char* text, std::size_t length, std::size_t firstBlock,
                    std::span<TBlockBits> out);
// The widest classifier there is, chosen once.
TClassifier BestClassifier();

// A window of classified blocks over the text; it moves to wherever it is asked about.
struct TStructuralIndex {
    static constexpr std::uint32_t kWindowBlocks = 256;  // 16 KB of text: stays in the first-level cache
    std::uint32_t First = 0;  // the window's first block
    std::uint32_t Held = 0;   // 0 until the first fill, then kWindowBlocks
    TClassifier Kind = BestClassifier();
    std::array<TBlockBits, kWindowBlocks> Bits;
};

void FillWindow(TStructuralIndex& x, const char* text, std::size_t length, std::uint32_t block);

inline const TBlockBits& BlockAt(TStructuralIndex& x, const char* text, std::size_t length, std::uint32_t block)
{
    std::uint32_t i = block - x.First;
    if (i >= x.Held) {
        FillWindow(x, text, length, block);
        i = 0;
    }
    return x.Bits[i];
}

// The first position at or after pos (pos <= length) whose bit is set in the chosen mask;
// at most length, since every bit past the text is set.
template <std::uint64_t TBlockBits::*Mask>
inline std::int32_t NextSet(TStructuralIndex& x, const char* text, std::int32_t length, std::int32_t pos)
{
    auto block = static_cast<std::uint32_t>(pos) >> 6;
    const auto len = static_cast<std::size_t>(length);
    std::uint64_t m = BlockAt(x, text, len, block).*Mask >> (pos & 63);
    if (m) return pos + std::countr_zero(m);
    for (;;) {
        ++block;
        m = BlockAt(x, text, len, block).*Mask;
        if (m) return static_cast<std::int32_t>(block * 64 + static_cast<std::uint32_t>(std::countr_zero(m)));
    }
}

} // namespace vantrel::detail
