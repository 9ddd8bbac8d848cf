// The preprocessing stage: what the compiler reads after it, and the rule that a source that
// compiles plainly gives the same bytes with preprocessing on.
#include "PreprocessSupport.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Lines of a test source joined with CR LF, as the run joins them.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string s;
    for (const char* l : lines) s += std::string(l) + "\r\n";
    return s;
}

std::string Trimmed(std::string s)
{
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.pop_back();
    return s.substr(s.find_first_not_of(" \t\r\n") == std::string::npos ? s.size() : s.find_first_not_of(" \t\r\n"));
}

} // namespace

TEST(Preprocess, GivesTheTextTheCompilerReads)
{
    const struct {
        std::string source;
        std::string text;  // blank lines at both ends do not count
    } cases[] = {
        // comments anywhere outside strings
        {"class A /* why */ {x = 1; /* more\r\nlines */ y = 2;};", "class A   {x = 1;  \r\n y = 2;};"},
        {"class A // note\r\n{};", "class A \r\n{};"},
        // where the compiler reads a line comment as one, it stays
        {"x = 1; // kept\r\nclass A { // kept\r\n\ta[] = {1, // kept\r\n2}; };", "x = 1; // kept\r\nclass A { // kept\r\n\ta[] = {1, // kept\r\n2}; };"},
        {"a[] = {1, /* two, */ 3};", "a[] = {1,   3};"},
        {"s = \"/* kept */ // kept\";", "s = \"/* kept */ // kept\";"},
        {"s = \"say \"\"/*\"\"\";", "s = \"say \"\"/*\"\"\";"},
        {"s = \"two\r\n#define X lines\";", "s = \"two\r\n#define X lines\";"},
        // object-like and function-like macros, # and ##
        {Lines({"#define SPEED 10 + 2", "x = SPEED;"}), "x = 10 + 2;"},
        {Lines({"#define LIST {1, 2}", "a[] = LIST;"}), "a[] = {1, 2};"},
        {Lines({"#define Q(a) #a", "s = Q(two words);"}), "s = \"two words\";"},
        {Lines({"#define Q(a) #a", "s = Q(say \"hi\");"}), "s = \"say \"\"hi\"\"\";"},
        {Lines({"#define CAT(a, b) a##b", "CAT(ma, in) = 1;"}), "main = 1;"},
        {Lines({"#define T(a) class ##a {};", "T(mph1)"}), "class mph1 {};"},
        {Lines({"#define T(a) x ## a", "T(1)"}), "x  1"},
        {Lines({"#define GUN(name, speed) class name \\", "{ \\", "\tmaxSpeed = speed; \\", "};", "GUN(M16, 900)"}),
         "class M16 { \tmaxSpeed = 900; };"},
        {Lines({"#define F(x) [x]", "#define G F(G)", "G"}), "[G]"},  // not expanded again inside itself
        {Lines({"#define A B", "#define B A", "x = A;"}), "x = A;"},
        {Lines({"#define F(x) x", "F(F(1))"}), "1"},
        {Lines({"#define F(x) x", "x = F;"}), "x = F;"},  // a function-like name without (
        {Lines({"#define E", "x = 1 E;"}), "x = 1 ;"},
        // the format's integer constants stay and are never expanded
        {Lines({"#define MAX 100", "x = MAX;"}), "#define MAX 100\r\nx = MAX;"},
        {Lines({"#define MAX 100", "#define TWICE MAX MAX", "x = TWICE;"}), "#define MAX 100\r\n\r\nx = MAX MAX;"},
        {Lines({"#DeFiNe MAX 5", "#ifdef MAX", "a = 1;", "#endif", "#if MAX > 4", "b = 2;", "#endif"}),
         "#DeFiNe MAX 5\r\n\r\na = 1;\r\n\r\n\r\nb = 2;"},
        // conditionals
        {Lines({"#ifdef NONE", "a = 1;", "#else", "b = 2;", "#endif"}), "b = 2;"},
        {Lines({"#ifndef NONE", "a = 1;", "#endif"}), "a = 1;"},
        {Lines({"#if 0", "junk {{{ \"", "#else", "b = 2;", "#endif"}), "b = 2;"},
        {Lines({"#define V 3", "#if V == 1", "a;", "#elif V == 3 && defined(V) && !defined NONE", "b = 3;", "#else", "c;", "#endif"}),
         "#define V 3\r\n\r\n\r\n\r\nb = 3;"},
        {Lines({"#if 0", "#if 1", "a = 1;", "#endif", "#else", "b = (1 << 4) % 5 ? 2 : 3;", "#endif"}), "b = (1 << 4) % 5 ? 2 : 3;"},
        {Lines({"#if 0", "/* #endif", "*/", "#endif", "x = 1;"}), "x = 1;"},
        {Lines({"#define A 1", "#undef A", "#ifdef A", "a = 1;", "#endif", "z = 2;"}), "#define A 1\r\n\r\n\r\n\r\n\r\nz = 2;"},
        // enum blocks become constants of the format
        {"enum { a, b = 5, c };\r\nx = 1;", "#define a 0\r\n#define b 5\r\n#define c 6\r\n\r\nx = 1;"},
        {"enum {\r\n\tlow = -2, // first\r\n\tmid, top = mid * 4\r\n};", "#define low -2\r\n#define mid -1\r\n#define top -4"},
        // lines that start with # but are no directive stay for the compiler
        {"#include = 5;", "#include = 5;"},
        {"#pragma once\r\nx = 1;", "#pragma once\r\nx = 1;"},
        // class enum is a class, not an enum block
        {"class enum { x = 1; };", "class enum { x = 1; };"},
        // an enum block after a banner of comments and directives
        {Lines({"//x", "#define Z", "//y", "enum {", "\ta,", "\tb", "};"}), "//x\r\n\r\n//y\r\n#define a 0\r\n#define b 1"},
        {Lines({"/* banner */", "#ifdef NONE", "#endif", "enum { a };"}), "#define a 0"},
        // a member without a name is an unnamed constant, and counting goes on
        {"enum { a, , b, = -3, };", "#define a 0\r\n#define 1\r\n#define b 2\r\n#define -3"},
        // "= // comment" with the value on the next line: the comment goes; before a
        // statement it is an empty value and stays
        {Lines({"x[]= //c", "{1, 2};", "y= //d", "3;"}), "x[]= \r\n{1, 2};\r\ny= \r\n3;"},
        {Lines({"/**/ x = //c", "y = 2;"}), "x = //c\r\ny = 2;"},
    };
    for (const auto& c : cases) {
        const TPreprocessedSource r = PreprocessSource(c.source);
        EXPECT_EQ(r.Error, "") << c.source;
        EXPECT_EQ(Trimmed(r.Text), c.text) << c.source;
    }
}

TEST(Preprocess, CommandLineDefinesAreMacrosOnly)
{
    const TPreprocessedSource r = PreprocessSource(Lines({"#ifdef DEBUG", "level = LEVEL;", "#endif"}),
                                                   Preprocessing({}, {"DEBUG", "LEVEL=3"}));
    EXPECT_EQ(Trimmed(r.Text), "level = 3;");
    // no constant record: the bytes are those of the plain source "level = 3;"
    EXPECT_EQ(RunSource(Lines({"x = FLAG;"}), Preprocessing({}, {"FLAG"})).Bytes, CompileSource("x = 1;").Bytes);
}

TEST(Preprocess, CompilesLikeThePlainSourceItStandsFor)
{
    const struct {
        std::string source;
        std::string plain;
    } cases[] = {
        {Lines({"#define GUN(n, s) class n { speed = s; };", "class CfgWeapons /* all */ {", "GUN(M16, 900)", "GUN(AK, 850)", "};"}),
         "class CfgWeapons { class M16 { speed = 900; }; class AK { speed = 850; }; };"},
        {Lines({"enum { a, b = 5, c };", "x = 1;"}), "#define a 0\r\n#define b 5\r\n#define c 6\r\nx = 1;"},
        {Lines({"class A: B // base", "{", "\tx[] = {1, // one", "\t\t2 /* two */};", "};"}), "class A: B { x[] = {1, 2}; };"},
        {Lines({"//x", "#define Z", "//y", "enum {", "\ta,", "\tb", "};", "class A { v = b; };"}),
         "#define a 0\r\n#define b 1\r\nclass A { v = b; };"},
        {Lines({"enum { a, , b };", "class A { v = b; };"}), "#define a 0\r\n#define 1\r\n#define b 2\r\nclass A { v = b; };"},
        {Lines({"class A {", "x[]= //c", "{1, 2};", "y= //d", "3;", "s = //e", "\"text\";", "};"}),
         "class A { x[] = {1, 2}; y = 3; s = \"text\"; };"},
        {Lines({"/**/ x = //c", "y = 2;"}), "x = //c\r\ny = 2;"},
        // a macro whose body starts with an integer stays a macro
        {Lines({"#define T 1, 0.05, 0.05", "class A { t[] = {T}; };"}), "class A { t[] = {1, 0.05, 0.05}; };"},
    };
    for (const auto& c : cases) {
        const TModeRun r = RunSource(c.source);
        ASSERT_TRUE(r.Ok) << c.source << ": " << r.Status;
        EXPECT_EQ(r.Bytes, CompileSource(c.plain).Bytes) << c.source;
    }
}

// The rule that must never break: whatever compiles plainly gives the same bytes.
TEST(Preprocess, PlainlyCompilableSourcesGiveTheirPlainBytes)
{
    const char* sources[] = {
        "#define MAX 100",
        "#define MAX 100 class B {};",
        "#define A\r\n5\r\nx = 1;",  // the value on the next line, as the compiler reads it
        "#define A 5\r\n#define A 6\r\nx = A;",
        "#defineFOO 3\r\n#DEFINE XA\r\n#define -200 5;",
        "x = a\"b // c\";\r\ny = \"/* no comment */\";",
        "a[] = {\"//\", x\"a\", \"/*\", {\"*/\"}};",
        "#else\r\n= 5;",
        "#define 5;\r\n;",  // a numeric constant takes two semicolons
        "#define 5; // c\r\nx = 1;",
        "x =\r\n#endif",
        "#ifdef = 1;\r\n#include = \"a\";",
        "x =\r\n// c\r\nfoo = 5;",
        "x = // c\r\nfoo = 5;",
        "class A { x = // c\r\n}; y = // d\r\nclass B {};",
        "x = \x01\x1f// c",
        "a[] = {enum {1}};\r\nclass A: enum {};",
        "class CfgTest: Default\r\n{\r\n\tname = \"Tank\"; // the name\r\n};\r\n// end",
    };
    for (const char* s : sources) {
        const TCompiled plain = CompileSource(s);
        ASSERT_TRUE(plain.Ok) << s << ": " << plain.Status;
        const TModeRun r = RunSource(s);
        EXPECT_TRUE(r.Ok) << s << ": " << r.Status;
        EXPECT_EQ(r.Bytes, plain.Bytes) << s;
    }
}

// Shipped mods define a macro again with another body: the new body wins, with a warning
// at the new definition that names the first.
TEST(Preprocess, RedefinedMacroWarnsAndTheNewBodyWins)
{
    const std::string twice = Lines({"#define W ((1-0.5)/2)", "#define W 0.001", "class A { w = W; };"});
    const TPreprocessedSource r = PreprocessSource(twice);
    EXPECT_EQ(r.Error, "");
    ASSERT_EQ(r.Warnings.size(), 1u);
    EXPECT_EQ(r.Warnings[0].Text, "#define W redefined with a different body, the new one is used");
    EXPECT_EQ(r.Warnings[0].Kind, TWarningKind::MacroRedefined);
    ASSERT_EQ(r.Warnings[0].Notes.size(), 1u);
    EXPECT_EQ(r.Warnings[0].Notes[0].Text, "W first defined here");
    EXPECT_EQ(r.Warnings[0].Notes[0].Location.Line, 1);
    EXPECT_EQ(r.Warnings[0].Notes[0].Location.Column, 9);
    EXPECT_EQ(r.Warnings[0].Location.File, "top.cpp");
    EXPECT_EQ(r.Warnings[0].Location.Line, 2);
    EXPECT_EQ(r.Warnings[0].Location.Column, 9);
    EXPECT_EQ(RunSource(twice).Bytes, CompileSource("class A { w = 0.001; };").Bytes);

    const char* silent[] = {
        "#define W (1 + 2)\r\n#define W  (1  +  2)\r\nx = W;",   // the same body again
        "#define W 1 + 2\r\n#undef W\r\n#define W 3 + 4\r\nx = W;",  // a new definition after #undef
        "#define W 5\r\n#define W 6\r\n/**/x = W;",                // constants of the format
    };
    for (const char* source : silent) EXPECT_TRUE(PreprocessSource(source).Warnings.empty()) << source;
}

TEST(Preprocess, ErrorsOfTheCompiledTextPointIntoTheUsersFile)
{
    // line 4 column 9 of the file, although directives and comments came before it
    const TModeRun r = RunSource(Lines({"#define A(x) x", "/* a", "comment */", "\tspeed = 1 2;"}));
    EXPECT_EQ(r.Status, "Error on property 2");
    EXPECT_EQ(r.Where.File, "top.cpp");
    EXPECT_EQ(r.Where.Line, 4);
    EXPECT_EQ(r.Where.Column, 13);
    // inside a macro's body: the place in the body, and a note at its use
    const TModeRun m = RunSource(Lines({"#define BAD x 1", "", "  BAD"}));
    EXPECT_EQ(m.Status, "Error on property x");
    EXPECT_EQ(m.Where.Line, 1);
    EXPECT_EQ(m.Where.Column, 15);
    ASSERT_EQ(m.Where.Notes.size(), 1u);
    EXPECT_EQ(m.Where.Notes[0].Text, "in the use of macro BAD");
    EXPECT_EQ(m.Where.Notes[0].Location.Line, 3);
    EXPECT_EQ(m.Where.Notes[0].Location.Column, 3);
    // through a second macro, across a continued line: still the body that holds the place
    const TModeRun n = RunSource(Lines({"#define INNER(v) v \\", "   oops", "#define OUTER INNER(1)", "class A { OUTER };"}));
    EXPECT_EQ(n.Status, "Error on property 1 - A");
    EXPECT_EQ(n.Where.Line, 2);
    EXPECT_EQ(n.Where.Column, 4);
    ASSERT_EQ(n.Where.Notes.size(), 1u);
    EXPECT_EQ(n.Where.Notes[0].Location.Line, 4);
    // the ";" after an argument's words is the body's
    const TModeRun p = RunSource(Lines({"#define P(v) speed = v;", "class A { P(1 2) };"}));
    EXPECT_EQ(p.Status, "Error on property 2 - A");
    EXPECT_EQ(p.Where.Line, 1);
    EXPECT_EQ(p.Where.Column, 23);
    // from an argument: the place of the use itself, and the macro named
    const TModeRun a = RunSource(Lines({"#define Q(v) v = 1;", "class A { Q(a b) };"}));
    EXPECT_EQ(a.Status, "Error on property a - A");
    EXPECT_EQ(a.Where.Line, 2);
    EXPECT_EQ(a.Where.Column, 11);
    ASSERT_EQ(a.Where.Context.size(), 1u);
    EXPECT_EQ(a.Where.Context[0], "in the use of macro Q");
    EXPECT_TRUE(a.Where.Notes.empty());
}

// Text dense with block comments would need more map entries than it has bytes; beyond the
// map's room a comment keeps its width in blanks, and what the compiler reads, and where its
// errors point, stay the same.
TEST(Preprocess, BlockCommentsBeyondTheMapsRoomKeepTheirWidth)
{
    std::string commented, plain;
    for (int i = 0; i < 20000; ++i) {
        commented += "7/**/,\r\n";
        plain += "7,\r\n";
    }
    const TModeRun good = RunSource("a[] = {" + commented + "8};");
    ASSERT_TRUE(good.Ok) << good.Status;
    EXPECT_EQ(good.Bytes, CompileSource("a[] = {" + plain + "8};").Bytes);

    const TPreprocessedSource text = PreprocessSource("a[] = {" + commented + "8};");
    EXPECT_EQ(text.Text.substr(0, 12), "a[] = {7 ,\r\n") << "the first comments: one blank each";
    EXPECT_EQ(text.Text.substr(text.Text.size() - 11), "7    ,\r\n8};") << "the last ones: their width";

    const TModeRun bad = RunSource("a[] = {" + commented + "8};\r\nx = 1 2;");
    EXPECT_EQ(bad.Status, "Error on property 2");
    EXPECT_EQ(bad.Where.Line, 20002);
    EXPECT_EQ(bad.Where.Column, 8);  // the ";" after the second value, as plain reading says
}

// Text the stage leaves as it is goes by in blocks; what ends a block (a word that may be a
// macro, a string, a list, a directive's line) is found at every place within one, and
// nothing inside a number, a word or a string is taken for a macro use.
TEST(Preprocess, MacroUsesAndDirectivesAreFoundAnywhereInLongText)
{
    const struct {
        std::string source;
        std::string text;
    } cases[] = {
        {"x = abc;", "x = zz;"},
        {"abc = 1;", "zz = 1;"},
        {"x = 12abc; y = 1.abc; z = a.abc; w = abcd + xabc;", "x = 12abc; y = 1.abc; z = a.zz; w = abcd + xabc;"},
        {"x = 1.5e3; y = e; z = 2.e.abc;", "x = 1.5e3; y = ee; z = 2.e.abc;"},
        // a quotation mark opens a string only after "=" or at a list's delimiter
        {"s = \"abc abc\"; t = ab\"c abc\";", "s = \"abc abc\"; t = ab\"c zz\";"},
        {"a[] = {\"abc\", abc, {\"x\" abc}}; b = {abc\"abc\"};", "a[] = {\"abc\", zz, {\"x\" zz}}; b = {zz\"zz\"};"},
        {"s = \"long text \"\"abc\"\" of a string\"; abc = 2;", "s = \"long text \"\"abc\"\" of a string\"; zz = 2;"},
        // a directive only where a line starts
        {"x = 1;      \r\n   #ifdef abc\r\ny = 2;\r\n#endif\r\ns = a#b;", "x = 1;      \r\n\r\ny = 2;\r\n\r\ns = a#b;"},
        {"#pragma abc\r\n#include = abc;", "#pragma zz\r\n#include = zz;"},
        {"x = 1; enum { m, n };", "x = 1; #define m 0\r\n#define n 1"},
        {"x = 1; /* abc */ y = abc; // abc", "x = 1;   y = zz; // abc"},
        // what follows a string on its line still counts: the list's end, the kept comments
        {"a[] = {\"Mex\", \"b\"}; // kept\r\n// kept too\r\nabc = 1;", "a[] = {\"Mex\", \"b\"}; // kept\r\n// kept too\r\nzz = 1;"},
    };
    // Before each case, lines of every length up to two blocks move it across their edges.
    for (std::size_t pad = 0; pad < 34; ++pad) {
        const std::string lead = "p = \"" + std::string(pad, 'v') + "\";\r\n";
        for (const auto& c : cases) {
            const TPreprocessedSource r = PreprocessSource(lead + c.source, Preprocessing({}, {"abc=zz", "e=ee"}));
            EXPECT_EQ(r.Error, "") << c.source;
            EXPECT_EQ(Trimmed(r.Text), Trimmed(lead + c.text)) << "after " << pad << ": " << c.source;
        }
    }
    // Enum blocks when no macro begins with "e": found from the brace or a comment before it,
    // anywhere in a block; an enum word without a block is text.
    const struct {
        std::string source;
        std::string text;
        std::string error;  // how the error begins, and its column on the case's line
        std::int32_t column = 0;
    } enums[] = {
        {"x = 1; enum { m, n };", "x = 1; #define m 0\r\n#define n 1", ""},
        {"x = 1;}enum{m}", "x = 1;}#define m 0", ""},
        {"x = 1;\r\nenum\r\n/* c */ { m };", "x = 1;\r\n#define m 0", ""},
        {"x = 1; enum // c\r\n{ m };", "x = 1; #define m 0", ""},
        {"x = enum; class enum { y = 1; }; a.enum {}; enumx {} /**/ abc;", "x = enum; class enum { y = 1; }; a.enum {}; enumx {}   zz;", ""},
        {"x = 1; enum { m, 5 };", "", "Error on enum", 18},
        {"x = 1; enum /* open", "", "Error on comment", 13},
    };
    for (std::size_t pad = 0; pad < 34; ++pad) {
        const std::string lead = "p = \"" + std::string(pad, 'v') + "\";\r\n";
        for (const auto& c : enums) {
            const TPreprocessedSource r = PreprocessSource(lead + c.source, Preprocessing({}, {"abc=zz"}));
            EXPECT_EQ(r.Error.substr(0, c.error.size()), c.error) << "after " << pad << ": " << c.source;
            if (c.error.empty()) {
                EXPECT_EQ(r.Error, "") << c.source;
                EXPECT_EQ(Trimmed(r.Text), Trimmed(lead + c.text)) << "after " << pad << ": " << c.source;
            } else {
                EXPECT_EQ(r.Where.Line, 2) << c.source;
                EXPECT_EQ(r.Where.Column, c.column) << c.source;
            }
        }
    }
    // With more macros' first letters than the block compare takes, byte by byte.
    const TPreprocessedSource many =
        PreprocessSource("p = \"vvvvvvvvvvvvvvvvvvvvvvvv\";\r\nx = a1 + b1 + c1 + d1 + e1 + f1 + g1 + h1 + i1 + j1;",
                         Preprocessing({}, {"a1=A", "b1=B", "c1=C", "d1=D", "e1=E", "f1=F", "g1=G", "h1=H", "i1=I", "j1=J"}));
    EXPECT_EQ(Trimmed(many.Text), "p = \"vvvvvvvvvvvvvvvvvvvvvvvv\";\r\nx = A + B + C + D + E + F + G + H + I + J;");
}
