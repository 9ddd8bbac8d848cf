// The compact integer holds at most 32767: a body, an array or the string table filled to
// exactly that compiles, one more is refused with an error instead of a corrupt file.
#include "LimitsSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantrel::limits {
namespace {

constexpr std::size_t kMax = 32767;

struct TLimitCase {
    const char* Name;
    std::function<std::string(std::size_t)> Source;    // a source needing n of the thing
    std::function<std::size_t(const TBinConfig&)> Count;  // how many the output holds
};

std::string Elements(std::size_t n, bool distinct)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        if (distinct) s.append("s").append(std::to_string(i));
        s.append(distinct ? "," : "1,");
    }
    return s;
}

const TLimitCase kCases[] = {
    {"RootEntries", [](std::size_t n) { return Repeat("a=1;", n); },
     [](const TBinConfig& c) { return std::size_t{c.RootCount}; }},
    {"ClassEntries", [](std::size_t n) { return "class C{" + Repeat("a=1;", n) + "};"; },
     [](const TBinConfig& c) { return std::size_t{c.Records.at(0).Count}; }},
    {"ArrayElements", [](std::size_t n) { return "a[]={" + Elements(n, false) + "};"; },
     [](const TBinConfig& c) { return std::size_t{c.Records.at(0).Count}; }},
    {"NestedArrayElements", [](std::size_t n) { return "a[]={{" + Elements(n, false) + "}};"; },
     [](const TBinConfig& c) { return std::size_t{c.Records.at(1).Count}; }},
    // The array's own name is the first string, so n strings take n - 1 elements.
    {"DistinctStrings", [](std::size_t n) { return "a[]={" + Elements(n - 1, true) + "};"; },
     [](const TBinConfig& c) { return c.Strings.size(); }},
    // The same limit reached by names spread over nested classes.
    {"DistinctStringsInClasses",
     [](std::size_t n) {
         std::string s = "class k{";
         for (std::size_t i = 1; i < n; ++i)
             s.append("p").append(std::to_string(i)).append(i % 1000 ? "=1;" : "=1;};class k{");
         return s + "};";
     },
     [](const TBinConfig& c) { return c.Strings.size(); }},
};

class CountLimit : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(CountLimit, ExactlyTheMaximumCompiles)
{
    TCompileOutcome r = Compile(GetParam().Source(kMax));
    ASSERT_TRUE(r.Ok) << r.Status;
    EXPECT_EQ(GetParam().Count(ReadBack(r.Out)), kMax);
}

TEST_P(CountLimit, OneMoreIsRefused)
{
    TCompileOutcome r = Compile(GetParam().Source(kMax + 1));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Status.rfind("Error on ", 0), 0u) << r.Status;
}

INSTANTIATE_TEST_SUITE_P(Limits, CountLimit, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace vantrel::limits
