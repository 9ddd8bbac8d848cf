// Class nesting of any depth compiles, fails or reads back without running out of stack.
#include "LimitsSupport.h"

#include "vantrel/decompile/Decompiler.h"

#include <gtest/gtest.h>

namespace vantrel::limits {
namespace {

class NestingDepth : public ::testing::TestWithParam<int> {};

TEST_P(NestingDepth, ClosedAndUnclosedClassesCompileAndReadBack)
{
    const int depth = GetParam();
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "unclosed");
        // The unclosed variant simply ends after x=1; with all the classes still open, and must
        // give the same records as the closed one.
        std::string text = Repeat("class c{", depth) + "x=1;" + (closed ? Repeat("};", depth) : "");
        TCompileOutcome r = Compile(std::move(text));
        ASSERT_TRUE(r.Ok) << r.Status.substr(0, 200);
        TBinConfig config = ReadBack(r.Out);
        // One record for each class plus one for x: 10,001 at depth 10,000.
        ASSERT_EQ(config.Records.size(), static_cast<std::size_t>(depth) + 1);
        EXPECT_EQ(config.Records.back().RecordKind, TBinRecord::IntValue);
        EXPECT_EQ(config.Records.back().Depth, depth);
        // Records run from the outermost class inwards, so index depth - 1 is the innermost class,
        // holding only x.
        EXPECT_EQ(config.Records[depth - 1].Count, 1u);
        EXPECT_EQ(config.Strings.size(), 2u);  // c and x
    }
}

// The missing value of x fails at the deepest level, and the status then names each enclosing
// class; two levels would give "Error on property x - c - c".
TEST_P(NestingDepth, InnermostErrorCarriesEveryTitle)
{
    const int depth = GetParam();
    TCompileOutcome r = Compile(Repeat("class c{", depth) + "x;");
    ASSERT_FALSE(r.Ok);
    EXPECT_EQ(r.Status, "Error on property x" + Repeat(" - c", depth));
}

// A cut .bin of classes nested to any depth, all named with one long name: the refusal
// names the first and last five classes, each cut short, in a line of its own size.
TEST_P(NestingDepth, ACutDeepBinIsRefusedInOneShortLine)
{
    const int depth = GetParam();
    const std::string name(4000, 'N');
    std::string bin = std::string("\0raP\x04\0\0\0\0", 9) + "t.bin" + std::string("\0\0\x01", 3);
    bin += std::string("\0\x01", 2) + name + std::string("\0\0\x01", 3);  // the name's first use
    bin += Repeat(std::string("\0\x01\0\x01", 4), static_cast<std::size_t>(depth));
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(bin.data()), bin.size());
    const TDecompileResult r = DecompileBinarizedConfig(bytes, [](std::string_view) {});
    ASSERT_FALSE(r.Ok);
    const std::string shown = std::string(60, 'N') + "\xE2\x80\xA6/";
    EXPECT_EQ(r.ErrorWhere, Repeat(shown, 5) + "\xE2\x80\xA6/" + Repeat(shown, 4) + "entry 1");
    EXPECT_EQ(r.ErrorReason, "unexpected end of file (offset " + std::to_string(bin.size()) + ")");
}

INSTANTIATE_TEST_SUITE_P(Levels, NestingDepth, ::testing::Values(10'000, 100'000));

} // namespace
} // namespace vantrel::limits
