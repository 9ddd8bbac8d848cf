// The text the decompiler writes: its layout, the constants, the notes, and the streaming.
#include "DecompileSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vantrel::test {
namespace {

std::string Lf(std::string text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// Compiles the source as t.bin, decompiles it, and checks the text and the round trip.
void ExpectText(const std::string& source, const std::string& text)
{
    const TCompiledText c = CompileAs(source, "t.bin");
    ASSERT_TRUE(c.Ok) << c.Status;
    const TDecompiled d = Decompile(c.Bytes, {.FileName = "t.bin"});
    ASSERT_TRUE(d.Result.Ok) << d.Result.Error;
    EXPECT_EQ(d.Text, Lf(text));
    EXPECT_EQ(RoundTripProblem(c.Bytes, "t.bin"), "");
}

TEST(DecompileText, WorkedExample)
{
    const TCompiledText c = CompileAs(ReadText(VANTREL_SOURCE_ROOT "/examples/test.cpp"), "test.bin");
    ASSERT_TRUE(c.Ok);
    const TDecompiled d = Decompile(c.Bytes, {.FileName = "test.bin"});
    ASSERT_TRUE(d.Result.Ok) << d.Result.Error;
    EXPECT_EQ(d.Text, Lf("#define MAXSPEED 100\n"
                         "\n"
                         "class CfgTest: Default\n"
                         "{\n"
                         "\tname = \"Tank\";\n"
                         "\tspeed = 2.5;\n"
                         "\tcrew = 3;\n"
                         "\tweapons[] = {\"Gun\", 1, {2.5, \"Tank\"}};\n"
                         "};\n"));
    EXPECT_EQ(d.Result.TextBytes, d.Text.size());
    EXPECT_EQ(RoundTripProblem(c.Bytes, "test.bin"), "");
}

TEST(DecompileText, EntriesAndClasses)
{
    ExpectText("", "");
    ExpectText("class A {}; class B: A { class {}; class : A {}; };",
               "class A\n{\n};\nclass B: A\n{\n\tclass\n\t{\n\t};\n\tclass : A\n\t{\n\t};\n};\n");
    // Entries without a name, strings with quotes and line breaks (kept as CR LF), bare words quoted.
    ExpectText("= 1; [] = {}; s = \"a \"\"b\"\"\r\nc\"; w = word; e = \"\";",
               "= 1;\n[] = {};\ns = \"a \"\"b\"\"\r\nc\";\nw = \"word\";\ne = \"\";\n");
    ExpectText("f = -0.0; g = 1.0e-50; h = .5; i = 0x10; j = -2147483648; k = $FF;",
               "f = -0.0;\ng = 0.0;\nh = 0.5;\ni = 16;\nj = -2147483648;\nk = \"$FF\";\n");
    // Class names the value rules would refuse are fine as class names.
    ExpectText("class class { class #define {}; };", "class class\n{\n\tclass #define\n\t{\n\t};\n};\n");
}

TEST(DecompileText, Constants)
{
    // First, in their order; the numeric form has no name; -200 keeps its name.
    ExpectText("a = 1;\r\n#define B 2\r\nclass C { #define 7\r\n };\r\n#define -200 3\r\n",
               "#define B 2\n#define 7\n#define -200 3\n\na = 1;\nclass C\n{\n};\n");
    // With no entry after them the last one gets its ";", or its last digit would be lost.
    ExpectText("#define MAX 100\r\n#define 12\r\n", "#define MAX 100\n#define 12;\n");
    ExpectText("#define MAX 100\r\n", "#define MAX 100;\n");
}

TEST(DecompileText, LongArraysOneElementPerLine)
{
    std::string many = "a[] = {";
    for (int i = 0; i < 40; ++i) many += std::to_string(i) + ",";
    many += "{1, 2}, {";
    for (int i = 0; i < 40; ++i) many += "\"s" + std::to_string(i) + "\",";
    many += "}, \"end\"};";
    const TCompiledText c = CompileAs(many, "t.bin");
    ASSERT_TRUE(c.Ok);
    const TDecompiled d = Decompile(c.Bytes);
    ASSERT_TRUE(d.Result.Ok);
    EXPECT_EQ(d.Text.rfind(Lf("a[] =\n{\n\t0,\n\t1,\n\t2,\n"), 0), 0u);
    EXPECT_NE(d.Text.find(Lf("\t39,\n\t{1, 2},\n\t{\n\t\t\"s0\",\n")), std::string::npos) << d.Text;
    EXPECT_NE(d.Text.find(Lf("\t\t\"s39\"\n\t},\n\t\"end\"\n};\n")), std::string::npos) << d.Text;
    EXPECT_EQ(RoundTripProblem(c.Bytes, "t.bin"), "");
    // A line break inside an element puts it on lines of its own too.
    ExpectText("a[] = {1, \"x\r\ny\"};", "a[] =\n{\n\t1,\n\t\"x\r\ny\"\n};\n");
}

// Names that would be lost at the very start of a loaded text get a comment line before them.
TEST(DecompileText, FirstLineGuard)
{
    ExpectText("k = 1; \x01x = 2;", "k = 1;\n\x01x = 2;\n");
    const TBytes bin = Hex("00726150 0400000000 742E62696E 0000 01 0102 01017800 01000000 00000000");
    const TDecompiled d = Decompile(bin);
    ASSERT_TRUE(d.Result.Ok) << d.Result.Error;
    EXPECT_EQ(d.Text, Lf("//\n\x01x = 1;\n"));
    EXPECT_EQ(RoundTripProblem(bin, "t.bin"), "");
    const TBytes bom = Hex("00726150 0400000000 742E62696E 0000 01 0102 01EFBBBF7800 01000000 00000000");
    EXPECT_EQ(RoundTripProblem(bom, "t.bin"), "");
}

TEST(DecompileText, RootNameOtherThanTheFileName)
{
    const TCompiledText c = CompileAs("x = 1;", "Old.bin");
    const TDecompiled d = Decompile(c.Bytes, {.FileName = "New.bin"});
    ASSERT_TRUE(d.Result.Ok);
    ASSERT_EQ(d.Result.Notes.size(), 1u);
    EXPECT_NE(d.Result.Notes[0].find("\"Old.bin\""), std::string::npos);
    EXPECT_EQ(d.Text, Lf("x = 1;\n"));
}

// Valid for the game, but no text compiles to these bytes: said, and written only on request.
TEST(DecompileText, InexactOnlyWhenAskedFor)
{
    const struct {
        const char* Hex;
        const char* Where;
        const char* Lossy;  // the text written on request
    } cases[] = {
        // "a" stored twice in the string table.
        {"01 0100 016100 026100 00000000", "a: a string stored a second time", "a = \"a\";\n"},
        {"00 01000000 3500 03000000", "#define 5: the constant name \"5\" reads as a number",
         "// left out: the constant name \"5\" reads as a number, so \"#define 5\" makes a constant without a name\n"},
        {"01 0102 016100 01000000 01000000 00 38FFFFFF", "constant 1: a constant without a name and the value -200",
         "// left out: a constant without a name and the value -200: \"#define -200\" takes a value of its own\n\na = 1;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hex);
        const TBytes bin = Hex(std::string("00726150 0400000000 742E62696E 0000 ") + c.Hex);
        TDecompiled d = Decompile(bin);
        EXPECT_FALSE(d.Result.Ok);
        EXPECT_EQ(d.Text, "");
        ASSERT_FALSE(d.Result.Inexact.empty());
        EXPECT_EQ(d.Result.Inexact[0].rfind(c.Where, 0), 0u) << d.Result.Inexact[0];
        EXPECT_NE(d.Result.Error.find(c.Where), std::string::npos) << d.Result.Error;
        d = Decompile(bin, {.FileName = {}, .Lossy = true});
        EXPECT_TRUE(d.Result.Ok);
        EXPECT_EQ(d.Text, Lf(c.Lossy));
        EXPECT_TRUE(CompileAs(d.Text, "t.bin").Ok);
    }
}

TEST(DecompileText, CheckOnlyWritesNothing)
{
    const TCompiledText c = CompileAs("x = 1;", "t.bin");
    const TDecompiled d = Decompile(c.Bytes, {.FileName = {}, .Lossy = false, .CheckOnly = true});
    EXPECT_TRUE(d.Result.Ok);
    EXPECT_EQ(d.Pieces, 0u);
}

// 100,000 nested classes: the text grows linearly (indentation stops at 32 TABs), comes in
// pieces, and compiles back; read from a stream as from memory.
TEST(DecompileText, DeepNestingStaysLinear)
{
    constexpr int kDepth = 100000;
    std::string source;
    for (int i = 0; i < kDepth; ++i) source += "class c{";
    source += "x=1;";
    const TCompiledText c = CompileAs(source, "t.bin");
    ASSERT_TRUE(c.Ok);
    const TDecompiled d = Decompile(c.Bytes);
    ASSERT_TRUE(d.Result.Ok) << d.Result.Error;
    EXPECT_LT(d.Text.size(), std::size_t{kDepth} * 120);
    EXPECT_GT(d.Pieces, 1u);
    EXPECT_EQ(RoundTripProblem(c.Bytes, "t.bin"), "");

    std::istringstream in(std::string(c.Bytes.begin(), c.Bytes.end()));
    std::string streamed;
    const TDecompileResult r = DecompileBinarizedConfig(in, [&](std::string_view s) { streamed.append(s); });
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(streamed, d.Text);
}

} // namespace
} // namespace vantrel::test
