/*
 * Compiles small sources in memory and compares the result with exact bytes, with a readable dump,
 * or with the status text of a failed run. The tables of cases pin down the accepted grammar,
 * including its odd corners, so a change in one row means that existing sources compile
 * differently. Larger generated sources then cover counts that need two bytes and very deep
 * nesting; their bytes are read back with ReadBinarizedConfig and checked record by record.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel;
using test::CompileSource;
using test::Hex;

namespace {

// The dump with one record per " | " and no indentation.
std::string Flat(const std::string& source)
{
    const std::string dump = test::DumpOf(source);
    std::string flat;
    std::size_t start = 0;
    while (start < dump.size()) {
        std::size_t end = dump.find('\n', start);
        std::string line = dump.substr(start, end - start);
        // Nesting can still be followed without the indentation, because classes and arrays carry
        // their entry count, as in "class A (1)".
        line.erase(0, line.find_first_not_of(' '));
        if (!flat.empty()) flat += " | ";
        flat += line;
        start = end + 1;
    }
    return flat;
}

} // namespace

TEST(Compiler, WorkedExampleGivesItsBytes)
{
    const std::string source = "// example\r\n#define MAXSPEED 100\r\nclass CfgTest: Default\r\n{\r\n\tname = \"Tank\";\r\n"
                               "\tspeed = 2.5;\r\n\tcrew = 3;\r\n\tweapons[] = {\"Gun\", 1, {2.5, \"Tank\"}};\r\n};\r\n";
    TSourceText src = PrepareSourceText(source);
    TConverter conv;
    TSilentHost host;
    TByty out;
    ASSERT_TRUE(conv.CompileText(src.Text(), "test.bin", host, out));
    // After the header and file name, 01 counts the root entries. The class is 00, reference 01
    // with its name, the base as plain text and 04 for its entries. The base takes no reference,
    // so "name" gets 02 and "Tank" 03; the second "Tank", at the end of the array, is the bare 03.
    // The constants come last: a four-byte count, then the name and a four-byte value, low byte
    // first.
    EXPECT_EQ(out, Hex("00726150 0400000000 746573742E62696E 0000 01"
                       "00 0143666754657374 00 44656661756C7400 04"
                       "0100 026E616D6500 0354616E6B00"
                       "0101 04737065656400 00002040"
                       "0102 0563726577 00 03000000"
                       "02 06776561706F6E7300 03"
                       "00 0747756E00 02 01000000 03 02 01 00002040 00 03"
                       "01000000 4D415853504545440064000000"));
    EXPECT_EQ(out.size(), 126u);
}

TEST(Compiler, ByteLayouts)
{
    // Names and string values share one numbering: in "s = s" the value is the bare reference 01,
    // and class s uses it again. XA alone after #define is taken as the hexadecimal value 10 with
    // an empty name, while -200 and $FFFFFF38 are names because a number follows them. A constant
    // defined inside a class goes to the table at the end and is not counted as an entry, so A has
    // 00 entries there.
    const struct {
        const char* source;
        const char* bytes;  // after the header and root name "t.bin" 00 00
    } cases[] = {
        {"", "00 00000000"},
        {"// only a comment\r\n#define MAX 100;\r\n", "00 01000000 4D415800 64000000"},
        {"#define MAX 100", "00 01000000 4D415800 64000000"},  // the last character belongs to the value
        {"x=1", "01 0102 017800 01000000 00000000"},
        {"f = 2.5; i = -1;", "02 0101 016600 00002040 0102 026900 FFFFFFFF 00000000"},
        {"e = \"\";", "01 0100 016500 0200 00000000"},
        {"class A {};", "01 00 014100 00 00 00000000"},
        {"class A: {};", "01 00 014100 00 00 00000000"},
        {"class A: B {};", "01 00 014100 4200 00 00000000"},
        {"s = s; class s {}; a[] = {s};", "03 0100 017300 01 00 01 00 00 02 026100 01 00 01 00000000"},
        {"#define XA", "00 01000000 00 0A000000"},
        {"#define -200 5;", "00 01000000 2D32303000 05000000"},
        {"#define $FFFFFF38 7", "00 01000000 2446464646464633380007000000"},
        {"class A { #define Q 1\r\n };", "01 00 014100 00 00 01000000 5100 01000000"},
    };
    for (const auto& c : cases) {
        const test::TCompiled r = CompileSource(c.source);
        ASSERT_TRUE(r.Ok) << c.source << ": " << r.Status;
        std::string hex = "00726150 0400000000 742E62696E 0000";
        hex += c.bytes;
        const std::vector<std::uint8_t> expected = Hex(hex);
        EXPECT_EQ(r.Bytes, expected) << c.source;
    }
}

TEST(Compiler, Statements)
{
    // Unquoted text that is no number becomes a string, so $10 stays text here although 0x10 is
    // 16. In a list, a comma with nothing before it gives an empty string, but a comma right after
    // the last item adds none: {1,,2,} has three items. Classes left open at the end still
    // compile, and one surplus } at the top level is accepted when only a semicolon and comments
    // follow.
    const struct {
        const char* source;
        const char* flat;
    } cases[] = {
        {"a=1 b=2", "a = 1 | b = 2"},
        {"x = abc;", "x = \"abc\""},
        {"x = $10; y = x10; z = 0x10;", "x = \"$10\" | y = \"x10\" | z = 16"},
        {"x = .;", "x = float 0.000000"},
        {"x = ;", "x = \"\""},
        {"s = \"He said \"\"hi\"\"\";", "s = \"He said \"hi\"\""},
        {"s = \"a;//b}\";", "s = \"a;//b}\""},
        {"class A {}; class B: A {x=1;};", "class A (0) | class B : A (1) | x = 1"},
        {"CLASS A{} Class{}", "class A (0) | class  (0)"},
        {"class A { class B { x = 1;", "class A (1) | class B (1) | x = 1"},
        {"class A {}; } ; // the end\r\n// really", "class A (0)"},
        {"x=1; // c\r\ny=2 // d", "x = 1 | y = 2"},
        {"#defineFOO 3\r\n#DeFiNe BAR 4;", "#define FOO 3 | #define BAR 4"},
        {"a[]={}", "a[] (0)"},
        {"a[]={,}", "a[] (1) | \"\""},
        {"a[]={1,,2,}", "a[] (3) | 1 | \"\" | 2"},
        {"a[]={1 2\r\n3}", "a[] (3) | 1 | 2 | 3"},
        {"a [] = {x, \"y,}\"}", "a[] (2) | \"x\" | \"y,}\""},
        {"a[] = {1 // one\r\n, 2 // two\r\n};", "a[] (2) | 1 | 2"},
        {"a[]={{}, {1, 2.5, \"t\"}, 3}",
         "a[] (3) | {} (0) | {} (3) | 1 | float 2.500000 | \"t\" | 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(Flat(c.source), c.flat) << c.source;
    // The length is passed because a string built from the literal alone would stop at the first
    // zero. Zeros at the end are dropped, unlike zeros inside the text.
    EXPECT_EQ(Flat(std::string("x = 1;\0\0\0", 9)), "x = 1");
}

TEST(Compiler, ErrorTexts)
{
    // The part at fault comes first, then the titles of the open classes from the innermost
    // outwards. In "#define XA 5;" XA is already the value, so 5 is left over and read as a
    // property. The two spaces before x in the 1.0e39 case belong to the expected text.
    const struct {
        const char* source;
        const char* status;
    } cases[] = {
        {"x", "Error on property x"},
        {"x=", "Error on property x"},
        {"x = \"abc", "Error on property x"},
        {"x = 1;;", "Error on property "},
        {"x = 1e5", "Error on property x"},
        {"x = -", "Error on property x"},
        {"x = 1.0e39", "Error on property  x"},
        {"x = \"a\" \"b\"", "Error on property \"b\""},
        {"#include \"a.h\"", "Error on property #include"},
        {"#define XA 5;", "Error on property 5"},
        {"#define A (1)", "Error on constant definition A"},
        {"#define A 1.5", "Error on constant definition A"},
        {"#define", "Error on constant definition "},
        {"class A;", "Error on class A"},
        {"class A: B;", "Error on class A: B"},
        {"class A:", "Error on class A: "},
        {"class A // c\r\n{}", "Error on class A"},
        {"class = 1;", "Error on class "},
        {"a[]=1", "Error on array a"},
        {"a[]{1}", "Error on array a"},
        {"a[ ]={1}", "Error on property a"},
        {"a[]={\"abc", "Error on array a"},
        {"a[]={1,2", "Error on array a"},
        {"a[]={1;2}", "Error on array a"},
        {"a[]={x = 1}", "Error on array a"},
        {"a[]={{{1}}}", "Error on array a"},
        {"a[]={1/2}", "Error on array a"},
        {"a[]={1e5}", "Error on array a"},
        {"a[]={{1.0e39}}", "Error on array a"},
        {"class A { class B: C { class D { x } } }", "Error on property x - D - B: C - A"},
        {"class A {}; }; x = 1;", "Error on text after the closing } of the top level"},
        {"}}", "Error on text after the closing } of the top level"},
    };
    for (const auto& c : cases) {
        const test::TCompiled r = CompileSource(c.source);
        EXPECT_FALSE(r.Ok) << c.source;
        EXPECT_EQ(r.Status, c.status) << c.source;
    }
}

// The literals with zero bytes need an explicit length to keep what follows the zero. The
// byte-order mark is a separate literal before "class" because c is a hexadecimal digit and would
// be read as part of the escape.
TEST(Compiler, FilesThatAreNoPlainTextAreRefused)
{
    // zero bytes inside (UTF-16, binary files) and a UTF-8 byte-order mark, which would
    // otherwise become part of the first name
    for (const std::string& bytes : {std::string("x=1\0y", 5), std::string("\xFF\xFEx\0=\0", 6),
                                     std::string("\xEF\xBB\xBF" "class A {};"), std::string("\r\n\xEF\xBB\xBFx = 1;")}) {
        const test::TCompiled r = CompileSource(bytes);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Status.rfind("Error on ", 0), 0u) << r.Status;
    }
}

TEST(Compiler, CountsOfOneAndTwoBytes)
{
    // root 127 / 128 entries; a nested class and an array of 200 and 300 take two-byte counts
    for (int n : {127, 128}) {
        std::string src;
        for (int i = 0; i < n; ++i) src.append("p").append(std::to_string(i)).append("=1;");
        const test::TCompiled r = CompileSource(src);
        ASSERT_TRUE(r.Ok);
        // The count follows 4 + 4 + 1 header bytes, the five letters of t.bin and two zeros, hence
        // index 16. 128 no longer fits in seven bits and is stored as 80 01.
        EXPECT_EQ(r.Bytes[16], n == 127 ? 0x7F : 0x80);
        if (n == 128) {
            EXPECT_EQ(r.Bytes[17], 0x01);
        }
    }
    std::string src = "class A { ";
    for (int i = 0; i < 300; ++i) src.append("p").append(std::to_string(i)).append("=1;");
    src += "a[] = {";
    for (int i = 0; i < 200; ++i) src += "1,";
    src += "{";
    for (int i = 0; i < 130; ++i) src += "2,";
    src += "}};}; b = 5;";
    const test::TCompiled r = CompileSource(src);
    ASSERT_TRUE(r.Ok);
    const TBinReadResult back = ReadBinarizedConfig(r.Bytes);
    ASSERT_TRUE(back.Ok) << back.Error;
    // Records lie in the order of the text, with array items as records of their own. Class A is
    // 0, its numbers are 1 to 300 and the array is 301; its 200 ones fill 302 to 501, so the inner
    // array is 502. The inner array counts as one item of the outer one, which makes 201.
    const auto& recs = back.Config.Records;
    EXPECT_EQ(back.Config.RootCount, 2u);
    EXPECT_EQ(recs[0].Count, 301u);
    EXPECT_EQ(recs[301].Count, 201u);
    EXPECT_EQ(recs[502].Count, 130u);
    EXPECT_EQ(recs.back().Name, "b");
    EXPECT_EQ(recs.back().Int, 5);
}

TEST(Compiler, DeepNestingCompilesAndReportsEveryTitle)
{
    const int depth = 10000;
    std::string src;
    for (int i = 0; i < depth; ++i) src += "class C" + std::to_string(i % 7) + " {\r\n";
    src += "x = 1;";
    for (int i = 0; i < depth; ++i) src += "};";
    const test::TCompiled ok = CompileSource(src);
    ASSERT_TRUE(ok.Ok) << ok.Status;
    const TBinReadResult back = ReadBinarizedConfig(ok.Bytes);
    ASSERT_TRUE(back.Ok);
    // Entries of the top level have depth 0, so x inside 10000 classes has depth 10000.
    EXPECT_EQ(back.Config.Records.back().Depth, depth);

    const std::string bad = src.replace(src.find("x = 1;"), 6, "x = 1e5;");
    const test::TCompiled r = CompileSource(bad);
    ASSERT_FALSE(r.Ok);
    // The innermost class is number 9999, and 9999 % 7 = 3. The remainder also keeps each name at
    // two characters, so a title with its " - " adds exactly five to the length checked below.
    EXPECT_EQ(r.Status.rfind("Error on property x - C3 - C2 - C1", 0), 0u);
    EXPECT_EQ(r.Status.size(), std::string("Error on property x").size() + depth * 5u);
    EXPECT_EQ(r.Status.substr(r.Status.size() - 15), " - C2 - C1 - C0");
}
