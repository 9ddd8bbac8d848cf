// Faults of the preprocessing stage: one clear error at the place of the fault, quickly,
// and nothing written.
#include "PreprocessSupport.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

// Each row goes through RunSource, which preprocesses and compiles in memory, so a fault of either
// step would end up in the same TModeRun. Nothing is read from disk except what an #include
// searches for, relative to the current folder.
TEST(PreprocessErrors, SayWhatAndWhere)
{
    const struct {
        // Handed over as the bytes of the top file, so a row with several lines brings its own
        // \r\n.
        std::string source;
        // Status and reason joined by ": ". For "\missing.h" the search skips the source's folder,
        // so the tried list begins with TriedAbove's first entry, and substr(2) drops its leading
        // ", ".
        std::string error;
        // Both count from 1. An unclosed group or comment is placed where it opens, not at the end
        // of the text; in "x = F(1;" the macro's name stands at column 5.
        int line, column;
    } cases[] = {
        {"x = 1;\r\n  /* open", "Error on comment: /* without */: the comment opened here is not closed", 2, 3},
        {"#define A(x) x /* open\r\n", "Error on comment: /* without */: the comment opened here is not closed", 1, 16},
        {"x = 1;\r\n#else\r\ny = 2;", "Error on #else: #else without an #if before it in this file", 2, 1},
        {"#endif", "Error on #endif: #endif without an #if before it in this file", 1, 1},
        {"#if 1\r\n#else\r\n#elif 1\r\n#endif", "Error on #elif: #elif after the #else of its group", 3, 1},
        {"#if 1\r\n#else\r\n#else\r\n#endif", "Error on #else: a second #else in one group", 3, 1},
        {"x = 1;\r\n#ifdef A\r\ny = 2;", "Error on #if: no #endif for it in this file", 2, 1},
        {"#define F(a, b) a b\r\nF(1)", "Error on macro F: 1 argument given, 2 expected", 2, 1},
        {"#define F(a) a\r\nx = F(1, 2);", "Error on macro F: 2 arguments given, 1 expected", 2, 5},
        {"#define F(a) a\r\nx = F(1;", "Error on macro F: no ) after its arguments", 2, 5},
        {"#if 1 +\r\n#endif", "Error on #if: a value expected", 1, 5},
        {"#if 1 / 0\r\n#endif", "Error on #if: division by zero", 1, 5},
        {"#define F(a, a) a", "Error on #define F: bad parameter a", 1, 9},
        {"enum { a = 1 << 40 };", "Error on enum member a: 1099511627776 is beyond 32 bits", 1, 8},
        {"enum { a = 1 / 0 };", "Error on enum member a: division by zero", 1, 11},
        {"enum { x10 };", "Error on enum member x10: the format would read this name as a number", 1, 8},
        {"enum { a b };", "Error on enum: ',' or '}' expected after the member a", 1, 10},
        {"enum { 1 };", "Error on enum: a member name expected, found 1", 1, 8},
        {"enum { a,", "Error on enum: the text ends before the '}' of the enum", 1, 1},
        // at the quoted name, with every path tried
        {"#include \"missing.h\"", "Error on #include \"missing.h\": not found; tried missing.h" + TriedAbove(".", "missing.h"), 1, 10},
        {"#include \"\\missing.h\"", "Error on #include \"\\missing.h\": not found; tried " + TriedAbove(".", "missing.h").substr(2), 1,
         10},
    };
    for (const auto& c : cases) {
        const TModeRun r = RunSource(c.source);
        EXPECT_FALSE(r.Ok) << c.source;
        EXPECT_EQ(r.Message(), c.error) << c.source;
        EXPECT_EQ(r.Where.File, "top.cpp") << c.source;
        EXPECT_EQ(r.Where.Line, c.line) << c.source;
        EXPECT_EQ(r.Where.Column, c.column) << c.source;
    }
}

TEST(PreprocessErrors, CommandLineDefinitionMustBeAName)
{
    // The source is valid by itself, so the error can come from the definition alone.
    const TModeRun r = RunSource("x = 1;", Preprocessing({}, {"1X=2"}));
    EXPECT_EQ(r.Message(), "Error on -D 1X=2: the name must be a C identifier");
}

TEST(PreprocessErrors, FixedLimitsEndQuickly)
{
    // #if nested 513 deep
    std::string deep;
    // None of these groups is closed, so the depth error has to come before the one for a missing
    // #endif.
    for (int i = 0; i < 513; ++i) deep += "#if 1\r\n";
    EXPECT_EQ(RunSource(deep).Message(), "Error on #if: #if groups nested deeper than 512");
    std::string fine;
    // Exactly 512 closed groups still pass, which pins the limit from below.
    for (int i = 0; i < 512; ++i) fine += "#if 1\r\n";
    for (int i = 0; i < 512; ++i) fine += "#endif\r\n";
    EXPECT_TRUE(RunSource(fine + "x = 1;").Ok);

    // each macro twice the one before: 2^60 copies, stopped long before
    std::string grow = "#define M0 x\r\n";
    // M1 becomes "M0 M0", M2 four copies of M0, and so on up to M60.
    for (int i = 1; i <= 60; ++i) grow += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + " M" + std::to_string(i - 1) + "\r\n";
    const TModeRun g = RunSource(grow + "a = M60;");
    EXPECT_EQ(g.Status, "Error on macro M60");
    EXPECT_EQ(g.Where.Line, 62);
    // the same through arguments
    const TModeRun a = RunSource("#define D(x) x x\r\na = D(D(D(D(D(D(D(D(D(D(D(D(D(D(D(D(D(D(D(D(D(D(D(D(1))))))))))))))))))))))));");
    EXPECT_EQ(a.Status, "Error on macro D");
}

TEST(PreprocessErrors, ControlBytesOfNamesAreShownEscaped)
{
    // The literal holds a real escape byte; the expected text spells it as the four characters
    // \x1B, in the quoted name and in every path tried.
    const TModeRun r = RunSource("#include \"a\x1b[2Jb.h\"");
    EXPECT_EQ(r.Message(), "Error on #include \"a\\x1B[2Jb.h\": not found; tried a\\x1B[2Jb.h" +
                               TriedAbove(".", "a\\x1B[2Jb.h"));
}
