// Class nesting of any depth compiles, fails or reads back without running out of stack.
#include "LimitsSupport.h"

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

INSTANTIATE_TEST_SUITE_P(Levels, NestingDepth, ::testing::Values(10'000, 100'000));

} // namespace
} // namespace vantrel::limits
