// Single values and names: written so that the compiler reads them back exactly, and
// refused exactly where no source can hold them.
#include "DecompileSupport.h"

#include "vantrel/decompile/BinReader.h"
#include "vantrel/compiler/Numbers.h"
#include "vantrel/decompile/TextForms.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>

namespace vantrel::test {
namespace {

using namespace decompile;

TEST(FloatText, KnownValues)
{
    const struct {
        std::uint32_t Bits;
        const char* Text;
    } cases[] = {
        {BitsOf(2.5f), "2.5"},
        {BitsOf(0.1f), "0.1"},
        {BitsOf(-1.0f), "-1.0"},
        {BitsOf(100.0f), "100.0"},
        {BitsOf(16777216.0f), "16777216.0"},
        {BitsOf(1e10f), "1.0e10"},
        {BitsOf(0.0001f), "0.0001"},
        {BitsOf(1e-5f), "1.0e-5"},
        {0x00000000u, "0.0"},
        {0x80000000u, "-0.0"},
        {0x00000001u, "1.0e-45"},   // the smallest subnormal
        {0x807FFFFFu, "-1.1754942e-38"},
        {0x7F7FFFFFu, "3.4028235e38"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatText(c.Bits), c.Text) << std::hex << c.Bits;
    EXPECT_EQ(FloatText(0x7F800000u), std::nullopt);  // infinity
    EXPECT_EQ(FloatText(0xFF800000u), std::nullopt);
    EXPECT_EQ(FloatText(0x7FC00000u), std::nullopt);  // NaN
}

// Every text reads back to its bits through the compiler's reading, holds a '.', has no
// more digits than the shortest text of a correctly rounding reader, and is the text that
// trying every digit count finds.
TEST(FloatText, ReadsBackAndIsShortest)
{
    std::mt19937 random(7);
    std::vector<std::uint32_t> bits;
    for (std::uint32_t e = 0; e < 255; ++e)
        for (std::uint32_t m : {0u, 1u, 2u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu})
            for (std::uint32_t sign : {0u, 0x80000000u}) bits.push_back(sign | e << 23 | m);
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t b = random();
        if ((b & 0x7F800000u) != 0x7F800000u) bits.push_back(b);
    }
    auto digitCount = [](std::string_view s) {
        s = s.substr(0, s.find_first_of("eE"));
        std::string d;
        for (char c : s)
            if (c >= '0' && c <= '9') d += c;
        const auto first = d.find_first_not_of('0');
        if (first == std::string::npos) return std::size_t{1};
        d = d.substr(first);
        return d.find_last_not_of('0') + 1;
    };
    for (std::uint32_t b : bits) {
        const auto text = FloatText(b);
        ASSERT_TRUE(text) << std::hex << b;
        ASSERT_NE(text->find('.'), std::string::npos) << *text;
        ASSERT_EQ(ParseFloatBits(*text), b) << *text;
        ASSERT_EQ(ParseNumberToken(*text).IsFloat, true);
        float f;
        std::memcpy(&f, &b, 4);
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, f);
        ASSERT_LE(digitCount(*text), digitCount({buf, static_cast<std::size_t>(r.ptr - buf)})) << *text << " " << buf;
        ASSERT_EQ(digitCount(*text), digitCount(*FloatTextBySearch(b))) << *text << " " << *FloatTextBySearch(b);
    }
}

TEST(QuotedText, DoublesQuotes)
{
    for (std::string s : {"", "a", "\"", "say \"hi\"", "\"\"\"", "a\r\nb", "// ; } {"}) {
        std::string q;
        AppendQuoted(q, s);
        const TCompiledText c = CompileAs("x = " + q + ";", "t.bin");
        ASSERT_TRUE(c.Ok) << q;
        const TBinReadResult r = ReadBinarizedConfig(c.Bytes);
        ASSERT_TRUE(r.Ok);
        EXPECT_EQ(r.Config.Records.at(0).Text, s);
    }
    EXPECT_EQ(StringProblem("a\r\nb\r\n"), "");
    EXPECT_EQ(StringProblem("a\rb"), "the string holds a lone CR");
    EXPECT_EQ(StringProblem("a\n"), "the string holds a lone LF");
    EXPECT_EQ(StringProblem("\n\r"), "the string holds a lone LF");
}

// A name is writable exactly when compiling it gives the name back: the rule is held
// against the compiler itself.
TEST(NameRules, AgreeWithTheCompiler)
{
    const std::string names[] = {
        "a", "", "class", "CLASS", "Class", "classy", "#define", "#DEFINEx", "#defin", "#include", "a b",
        "a\tb", "a=b", "a[b", "a]b", "a:b", "a{b", "a,b", "a;b", "a}b", "a/b", "\"q\"", "-1", "5", "$1F",
        "x\x01y", "\xC3\xA9t\xC3\xA9", "a.b", "#", "a\"",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE("name \"" + name + "\"");
        // As a value entry's name.
        TCompiledText c = CompileAs("k = 0;\r\n" + name + " = 1;\r\n", "t.bin");
        bool back = false;
        if (c.Ok) {
            const TBinReadResult r = ReadBinarizedConfig(c.Bytes);
            back = r.Ok && r.Config.Records.size() == 2 && r.Config.Records[1].Name == name &&
                   r.Config.Records[1].RecordKind == TBinRecord::IntValue;
        }
        EXPECT_EQ(EntryNameProblem(name).empty(), back) << EntryNameProblem(name);
        // As a class name and as a base-class name.
        c = CompileAs("class " + name + ": " + name + "\r\n{\r\n};\r\n", "t.bin");
        back = false;
        if (c.Ok) {
            const TBinReadResult r = ReadBinarizedConfig(c.Bytes);
            back = r.Ok && r.Config.Records.size() == 1 && r.Config.Records[0].Name == name &&
                   r.Config.Records[0].Base == name;
        }
        EXPECT_EQ(ClassNameProblem(name).empty(), back) << ClassNameProblem(name);
    }
}

TEST(ConstantRules, WhichRecordsADefineMakes)
{
    EXPECT_EQ(ConstantInexact("MAX", 5), "");
    EXPECT_EQ(ConstantInexact("", 5), "");
    EXPECT_EQ(ConstantInexact("-200", 5), "");    // -200 keeps the name form
    EXPECT_EQ(ConstantInexact("-0200", 5), "");   // so does any spelling of it
    EXPECT_NE(ConstantInexact("", -200), "");
    EXPECT_NE(ConstantInexact("5", 3), "");
    EXPECT_NE(ConstantInexact("x1F", 3), "");
    EXPECT_NE(ConstantNameProblem("a b"), "");
}

} // namespace
} // namespace vantrel::test
