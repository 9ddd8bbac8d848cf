// The wide classifiers of the structural index against the byte-by-byte one, and the scans
// over it at the edges of blocks, windows and the text.
#include "vantrel/compiler/parallel/StructuralIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace vantrel::detail;

namespace {

// Texts made mostly of the characters that matter, with every other byte value mixed in.
std::string RandomText(std::mt19937& rng, std::size_t length)
{
    static const std::string common = "\t\n\r \"=[:{,;}/]\\;az09.-#";
    std::string s(length, '\0');
    for (char& c : s)
        c = rng() % 3 ? common[rng() % common.size()] : static_cast<char>(rng() % 256);
    return s;
}

std::vector<TBlockBits> Classify(TClassifier kind, const std::string& text, std::size_t first, std::size_t count)
{
    std::vector<TBlockBits> out(count);
    ClassifyBlocks(kind, text.data(), text.size(), first, out);
    return out;
}

} // namespace

TEST(StructuralIndex, WideClassifiersAgreeWithThePlainOne)
{
    std::mt19937 rng(14);
    for (TClassifier kind : {TClassifier::Sse2, TClassifier::Avx2}) {
        if (!HasClassifier(kind)) continue;
        for (std::size_t length : {0u, 1u, 63u, 64u, 65u, 200u, 4096u, 5000u}) {
            const std::string text = RandomText(rng, length);
            const std::size_t blocks = length / 64 + 3;  // some past the end as well
            for (std::size_t first : {std::size_t{0}, std::size_t{1}}) {
                const auto plain = Classify(TClassifier::Plain, text, first, blocks);
                const auto wide = Classify(kind, text, first, blocks);
                for (std::size_t b = 0; b < blocks; ++b) {
                    EXPECT_EQ(wide[b].Token, plain[b].Token) << "block " << b << " length " << length;
                    EXPECT_EQ(wide[b].Delimiter, plain[b].Delimiter) << "block " << b << " length " << length;
                    EXPECT_EQ(wide[b].Quote, plain[b].Quote) << "block " << b << " length " << length;
                }
            }
        }
    }
}

TEST(StructuralIndex, PlainClassifierMarksEachByteValueRight)
{
    std::string text(256, '\0');
    for (int i = 0; i < 256; ++i) text[i] = static_cast<char>(i);
    const auto bits = Classify(TClassifier::Plain, text, 0, 4);
    const std::string blanks = "\t\n\r ", delimiters = "\t\n\r =[:{,;}/";
    for (int i = 0; i < 256; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        const char c = static_cast<char>(i);
        EXPECT_EQ((bits[i / 64].Token & bit) == 0, blanks.find(c) != std::string::npos) << i;
        EXPECT_EQ((bits[i / 64].Delimiter & bit) != 0, delimiters.find(c) != std::string::npos) << i;
        EXPECT_EQ((bits[i / 64].Quote & bit) != 0, c == '"') << i;
    }
}

// Every scan finds the same position as a byte loop, from every start, across windows
// and with a text that ends inside a run.
TEST(StructuralIndex, ScansMatchAByteLoop)
{
    std::mt19937 rng(7);
    const std::size_t length = TStructuralIndex::kWindowBlocks * 64 * 2 + 37;
    std::string text = RandomText(rng, length);
    text.replace(text.size() - 20, 20, std::string(20, ' '));  // ends in blanks
    text.replace(64 * 100, 300, std::string(300, 'a'));         // a token over several blocks
    auto byteLoop = [&](std::size_t pos, auto stops) {
        while (pos < text.size() && !stops(text[pos])) ++pos;
        return static_cast<std::int32_t>(pos);
    };
    auto isToken = [](char c) { return c != '\t' && c != '\n' && c != '\r' && c != ' '; };
    auto isDelimiter = [&](char c) { return !isToken(c) || std::string("=[:{,;}/").find(c) != std::string::npos; };
    auto isQuote = [](char c) { return c == '"'; };
    TStructuralIndex index;
    const auto n = static_cast<std::int32_t>(text.size());
    // forwards, then backwards, so that the window moves both ways
    for (int pass = 0; pass < 2; ++pass) {
        for (std::int32_t k = 0; k <= n; ++k) {
            const std::int32_t pos = pass == 0 ? k : n - k;
            ASSERT_EQ((NextSet<&TBlockBits::Token>(index, text.data(), n, pos)), byteLoop(pos, isToken)) << pos;
            ASSERT_EQ((NextSet<&TBlockBits::Delimiter>(index, text.data(), n, pos)), byteLoop(pos, isDelimiter)) << pos;
            ASSERT_EQ((NextSet<&TBlockBits::Quote>(index, text.data(), n, pos)), byteLoop(pos, isQuote)) << pos;
        }
    }
}
