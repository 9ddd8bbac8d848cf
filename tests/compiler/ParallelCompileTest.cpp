// The compile in ranges against the compile on one thread: the same bytes, the same error
// and its place, the same warnings, whatever the text and wherever it is cut.
#include "vantrel/compiler/parallel/ParallelCompile.h"

#include "SourceGenerator.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

struct TOutcome {
    bool Ok = false;
    std::string Status;
    TByty Bytes;
    std::int32_t ErrorCursor = 0;
    std::size_t Warnings = 0;
    std::int32_t ConstCount = 0;
    TByty ConstTable;
    std::size_t Strings = 0;
};

TOutcome Compile(std::string_view text, unsigned threads, TWarningSet warnings = kAllWarnings, bool lenient = false)
{
    TOutcome o;
    TSilentHost host;
    TConverter conv;
    TCompileReport report;
    o.Ok = conv.CompileText(text, "t.bin", host, o.Bytes, {lenient, warnings, threads}, report);
    o.Status = host.GetStatus();
    o.ErrorCursor = report.Fault.Cursor;
    o.Warnings = report.Warnings.Count;
    o.ConstCount = conv.ConstCount;
    o.ConstTable = conv.ConstTable;
    o.Strings = conv.NameTable.size();
    return o;
}

void ExpectSame(const TOutcome& one, const TOutcome& many)
{
    EXPECT_EQ(one.Ok, many.Ok);
    EXPECT_EQ(one.Status, many.Status);
    EXPECT_EQ(one.ErrorCursor, many.ErrorCursor);
    EXPECT_EQ(one.Warnings, many.Warnings);
    EXPECT_TRUE(one.Bytes == many.Bytes) << "sizes " << one.Bytes.size() << " and " << many.Bytes.size();
    if (one.Ok) {
        EXPECT_EQ(one.ConstCount, many.ConstCount);
        EXPECT_TRUE(one.ConstTable == many.ConstTable);
        EXPECT_EQ(one.Strings, many.Strings);
    }
}

// The text with every "@" taken out, and where they stood: the cuts (0 is always one).
struct TCutText {
    std::string Text;
    std::vector<std::int32_t> Cuts{0};
};

TCutText Cut(std::string_view marked)
{
    TCutText c;
    for (char ch : marked) {
        if (ch == '@')
            c.Cuts.push_back(static_cast<std::int32_t>(c.Text.size()));
        else
            c.Text += ch;
    }
    return c;
}

// Compiled at the cuts: true when the ranges gave the result, which must then be the one
// of a single thread.
bool JoinsAtCuts(const TCutText& c, TWarningSet warnings = kAllWarnings)
{
    const TOutcome one = Compile(c.Text, 1, warnings);
    TSilentHost host;
    TConverter conv;
    TByty out;
    TCompileReport report;
    const bool joined = CompileAtCuts(conv, c.Text, "t.bin", host, out, {false, warnings, 1}, report, c.Cuts, 4);
    if (joined) {
        EXPECT_TRUE(one.Ok) << one.Status;
        EXPECT_EQ(one.Warnings, 0u);
        EXPECT_TRUE(out == one.Bytes) << "sizes " << out.size() << " and " << one.Bytes.size();
        EXPECT_EQ(conv.ConstCount, one.ConstCount);
        EXPECT_TRUE(conv.ConstTable == one.ConstTable);
        EXPECT_EQ(conv.NameTable.size(), one.Strings);
    } else {
        EXPECT_TRUE(out.empty());
    }
    return joined;
}

std::string Numbered(std::string_view stem, int from, int to, std::string_view value = "1")
{
    std::string s;
    for (int i = from; i < to; ++i) s += std::string(stem) + std::to_string(i) + " = " + std::string(value) + ";\r\n";
    return s;
}

// ---------------------------------------------------------------- cuts by hand

struct TCutCase {
    const char* What;
    std::string Marked;
    bool Joins;
};

TEST(ParallelCompile, CutsByHand)
{
    const std::vector<TCutCase> cases = {
        {"a string shared across ranges keeps only its first inline text",
         "a = \"x\";\r\n@b = \"x\";\r\nc = \"y\";\r\n@x = \"y\";\r\n", true},
        {"a string first used in a later range", "a = 1;\r\n@b = \"late\";\r\n@c = \"late\";\r\n", true},
        {"a class open across two cuts, closed in the last range",
         "class A\r\n{\r\n\tx = 1;\r\n\t@class B: A\r\n\t{\r\n\t\ty[] = {1, \"x\"};\r\n\t\t@z = 2;\r\n\t};\r\n\tw = \"x\";\r\n};\r\n"
         "v = 3;\r\n",
         true},
        {"three classes closed in one range", "class A {\r\nclass B {\r\nclass C {\r\n@x = 1;\r\n};\r\n};\r\n};\r\nafter = 1;\r\n", true},
        {"constants in every range, numeric and named",
         "#define A 1\r\nx = 1;\r\n@#define 0x10\r\ny = 2;\r\n@class C {\r\n#define B 2\r\nz = 3;\r\n};\r\n", true},
        {"a cut right after a comment line", "a = 1; // one\r\n// two\r\n@b = 2;\r\n", true},
        {"a cut inside a comment", "a = 1;\r\n// one @two\r\nb = 2;\r\n", false},
        {"a cut inside a string", "a = \"one;\r\n@b = 2\";\r\nc = 3;\r\n", false},
        {"a cut on blanks before an entry", "a = 1;\r\n@  b = 2;\r\n", false},
        {"a cut inside a list", "a[] = {1,\r\n@2};\r\nb = 2;\r\n", false},
        {"a cut inside a token", "abc = 1;\r\nde@f = 2;\r\n", false},
        {"the top level's \"}\" in a middle range", "a = 1;\r\n@};\r\n@b = 2;\r\n", false},
        {"a class left open at the end", "class A {\r\nx = 1;\r\n@y = 2;\r\n", false},
        {"an error in the last range", "a = 1;\r\n@b = 2;\r\n@c = 1.0e39;\r\n", false},
    };
    for (const TCutCase& c : cases) EXPECT_EQ(JoinsAtCuts(Cut(c.Marked)), c.Joins) << c.What;
}

TEST(ParallelCompile, DuplicateNamesAcrossACutAreTheOneThreadsToReport)
{
    const TCutText c = Cut("class A {\r\nx = 1;\r\n@y = 2;\r\nx = 3;\r\n};\r\n");
    EXPECT_FALSE(JoinsAtCuts(c));
    EXPECT_TRUE(JoinsAtCuts(c, LenientWarnings()));
    // the same name in two classes is no duplicate
    EXPECT_TRUE(JoinsAtCuts(Cut("class A {\r\nx = 1;\r\n};\r\n@class B {\r\nx = 1;\r\n};\r\n")));
    // an inner class across a cut that uses the outer one's name leaves the outer one's use known
    const TCutText inner = Cut("class A {\r\nx = 1;\r\nclass B {\r\nx = 1;\r\n@y = 2;\r\n};\r\nx = 2;\r\n};\r\n");
    EXPECT_FALSE(JoinsAtCuts(inner));
    EXPECT_TRUE(JoinsAtCuts(inner, LenientWarnings()));
}

TEST(ParallelCompile, AConstantDefinedAgainAcrossACutIsTheOneThreadsToReport)
{
    const TCutText c = Cut("#define SPEED 60\r\nx = 1;\r\n@#define SPEED 80\r\ny = 2;\r\n");
    EXPECT_FALSE(JoinsAtCuts(c));
    EXPECT_TRUE(JoinsAtCuts(c, LenientWarnings()));
    // the same value again, and the numeric form twice, are no redefinition
    EXPECT_TRUE(JoinsAtCuts(Cut("#define SPEED 60\r\nx = 1;\r\n@#define SPEED 60\r\n#define 5\r\n@#define 6\r\n")));
}

// References and counts whose compact form changes length when they are renumbered or
// summed across the cut.
TEST(ParallelCompile, CompactIntegersAtTheirLengthBoundaries)
{
    for (const int before : {126, 127, 128, 200, 16382, 16383, 16384}) {
        SCOPED_TRACE(before);
        // the strings of the first range push the second range's new ones over a boundary,
        // and the first range's strings used again in the second shrink from 2 bytes to 1
        std::string marked = Numbered("n", 0, before) + "@" + Numbered("m", 0, 140) + Numbered("n", 0, 3) + "@" +
                             Numbered("n", before - 3, before) + Numbered("m", 130, 140);
        EXPECT_TRUE(JoinsAtCuts(Cut(marked), LenientWarnings()));
    }
    // a class's entries summed across cuts: 100 + 100 is the two-byte count C8 01
    const std::string inClass = "class A {\r\n" + Numbered("a", 0, 100) + "@" + Numbered("b", 0, 27) + "@" +
                                Numbered("c", 0, 73) + "};\r\n" + Numbered("top", 0, 200);
    EXPECT_TRUE(JoinsAtCuts(Cut(inClass)));
}

TEST(ParallelCompile, LimitsOfTheFormatAreTheOneThreadsToReport)
{
    // more than 32767 strings in all, though each range holds fewer
    const TCutText strings = Cut(Numbered("s", 0, 20000) + "@" + Numbered("t", 0, 20000));
    EXPECT_FALSE(JoinsAtCuts(strings, LenientWarnings()));
    // more than 32767 entries in one class, though each range holds fewer
    const TCutText entries = Cut("class A {\r\n" + Numbered("e", 0, 20000, "\"v\"") + "@" + Numbered("e", 0, 20000, "\"v\"") + "};\r\n");
    EXPECT_FALSE(JoinsAtCuts(entries, LenientWarnings()));
    ExpectSame(Compile(strings.Text, 1), Compile(strings.Text, 8));
}

// ---------------------------------------------------------------- whole compiles

// The bytes CompileInRanges gives, empty when it leaves the text to one thread.
TByty InRanges(std::string_view text, TWarningSet warnings, unsigned threads)
{
    TSilentHost host;
    TConverter conv;
    TByty out;
    TCompileReport report;
    if (!CompileInRanges(conv, text, "t.bin", host, out, {false, warnings, threads}, report, threads)) return {};
    return out;
}

// Large sources of every shape of the benchmark go through the ranges and come out as on
// one thread.
TEST(ParallelCompile, GeneratedShapesJoinToTheSameBytes)
{
    for (const bench::TShape shape : {bench::TShape::Nested, bench::TShape::Flat, bench::TShape::Real}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const std::vector<bench::TGeneratedConfig> parts = bench::GenerateParts(7, 2500000, shape);
        const TSourceText source = PrepareSourceText(parts.front().Source);
        const std::string_view text = source.Text();
        ASSERT_GE(text.size(), kParallelMinText);
        const TOutcome one = Compile(text, 1, LenientWarnings());
        ASSERT_TRUE(one.Ok) << one.Status;
        for (const unsigned threads : {2u, 5u, 16u}) {
            EXPECT_TRUE(InRanges(text, LenientWarnings(), threads) == one.Bytes) << threads;
            ExpectSame(one, Compile(text, threads, LenientWarnings()));
        }
        // with the lints, and read leniently; a warning is the one thread's to give
        const bool warned = Compile(text, 1).Warnings > 0;
        EXPECT_EQ(InRanges(text, kAllWarnings, 8).empty(), warned);
        ExpectSame(Compile(text, 1), Compile(text, 8));
        ExpectSame(Compile(text, 1, kAllWarnings, true), Compile(text, 8, kAllWarnings, true));
    }
}

TEST(ParallelCompile, ErrorsOfALargeSourceAreTheOneThreads)
{
    const std::string body = Numbered("p", 0, 120000, "\"some text\"");
    const std::vector<std::string> broken = {
        body + "late = ;\r\n",                                  // in the last range
        body.substr(0, body.size() / 2) + "class X\r\n" + body,  // in a middle range
        body + "};\r\nafter = 1;\r\n",                          // text after the top level's end
        "class Open {\r\n" + body,                              // unclosed: a warning
    };
    for (const std::string& source : broken) {
        const TSourceText text = PrepareSourceText(source);
        ASSERT_GE(text.Text().size(), kParallelMinText);
        ExpectSame(Compile(text.Text(), 1), Compile(text.Text(), 8));
        ExpectSame(Compile(text.Text(), 1, kAllWarnings, true), Compile(text.Text(), 8, kAllWarnings, true));
    }
}

TEST(ParallelCompile, ThreadsUsed)
{
    EXPECT_EQ(ParallelThreads(8, kParallelMinText - 1, 8), 1u);
    EXPECT_EQ(ParallelThreads(8, 100u << 20, 4), 4u);
    EXPECT_EQ(ParallelThreads(64, 100u << 20, 64), kParallelMaxThreads);
    EXPECT_EQ(ParallelThreads(16, kParallelMinText, 16), kParallelMinText / kParallelMinRange);
    EXPECT_EQ(ParallelThreads(0, 100u << 20, 0), 1u);
}

} // namespace
} // namespace vantrel
