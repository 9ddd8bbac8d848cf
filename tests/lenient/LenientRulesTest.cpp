// The rules of lenient reading, each against the plain reading of the source a user would
// write by hand: the lenient bytes of the source must be the plain bytes of that source.
#include "LenientSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace vantrel;
using test::Compile;
using test::WarningList;

namespace {

// Compares two readings of small config sources, and most tests do so through tables of cases.
// CheckCases shows that a source fails plainly, compiles its hand-corrected equivalent plainly,
// then compiles the source leniently and demands the same bytes and the exact warnings. Two tests
// mark the borders: sources that plain reading accepts must come out unchanged, and sources that
// no rule covers must still fail with a given message. The last two tests cover how many warnings
// are kept and how long their text may be.
struct TCase {
    const char* source;      // fails plainly
    const char* equivalent;  // compiles plainly to what the source must give leniently
    const char* warnings;    // "CURSOR: TEXT | ..."
};

// Cursors in the expected warnings count characters from 1 over the whole source, with \r and \n
// as one each. In "class A {\r\n\tr = {1};" the name r is therefore at 13.
void CheckCases(const TCase* begin, const TCase* end)
{
    for (const TCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->source);
        const auto plain = Compile(c->source, false);
        EXPECT_FALSE(plain.Ok) << "the rule acts only where plain reading stops";
        const auto expected = Compile(c->equivalent, false);
        // A failed assertion returns from this helper only, so the remaining cases of the table
        // are not run.
        ASSERT_TRUE(expected.Ok) << c->equivalent << ": " << expected.Status;
        const auto lenient = Compile(c->source, true);
        ASSERT_TRUE(lenient.Ok) << lenient.Status;
        EXPECT_EQ(lenient.Bytes, expected.Bytes) << "equivalent: " << c->equivalent;
        // The whole list is compared as one string, so an extra, missing or reordered warning
        // fails the case.
        EXPECT_EQ(WarningList(lenient.Warnings), c->warnings);
        EXPECT_EQ(lenient.Status, "") << "a success leaves no error text behind";
    }
}

// Takes the table's length from its type, so a new case needs no count to be updated.
template <std::size_t N>
void CheckCases(const TCase (&cases)[N])
{
    CheckCases(cases, cases + N);
}

} // namespace

// The warning points at the name, where the missing [] belongs, not at the brace. Values inside
// the array still go through the other rules: {1e5} gives a second warning at 6.
TEST(LenientRules, ValueStartingWithBraceIsAnArray)
{
    const TCase cases[] = {
        {"recoil = {1.00, 3.5, 1.0};", "recoil[] = {1.00, 3.5, 1.0};", "1: read recoil = {...} as an array"},
        {"a = {};", "a[] = {};", "1: read a = {...} as an array"},
        {"a={{1, 2}, \"x\"} b = 2;", "a[]={{1, 2}, \"x\"} b = 2;", "1: read a = {...} as an array"},
        {"class A {\r\n\tr = {1};\r\n};", "class A {\r\n\tr[] = {1};\r\n};", "13: read r = {...} as an array"},
        {"r = {1e5};", "r[] = {1.e5};", "1: read r = {...} as an array | 6: read 1e5 as a float"},
    };
    CheckCases(cases);
}

// A whole number outside the 32-bit signed range becomes a float, and its warning shows the stored
// value because rounding may change it. Near 4294967271 single floats are 256 apart, so it becomes
// 4294967296. What does not fit a float, such as 1e39, or is no decimal number, such as 6G30,
// becomes a string with its text unchanged. A control byte is kept in the string but shown as \x01
// in the warning.
TEST(LenientRules, FailedNumberIsAFloatOrAString)
{
    const TCase cases[] = {
        {"speed = 1e+010;", "speed = 1.e+010;", "9: read 1e+010 as a float"},
        {"speed = 10000000000;", "speed = 10000000000.0;", "9: read 10000000000 as the float 1e+10"},
        {"x = 4294967271;", "x = 4294967271.0;", "5: read 4294967271 as the float 4294967296"},
        {"x = -2147483649;", "x = -2147483649.0;", "5: read -2147483649 as the float -2147483648"},
        {"x = 6G30;", "x = \"6G30\";", "5: read 6G30 as a string"},
        {"x = 1.5.2;", "x = \"1.5.2\";", "5: read 1.5.2 as a string"},
        {"x = 1.0e39;", "x = \"1.0e39\";", "5: read 1.0e39 as a string"},
        {"x = 1e39;", "x = \"1e39\";", "5: read 1e39 as a string"},
        {"x = 0x123456789;", "x = \"0x123456789\";", "5: read 0x123456789 as a string"},
        {"x = -;", "x = \"-\";", "5: read - as a string"},
        {"magazines[] = {\"6G30\", 6G30, 50calW_xj400};", "magazines[] = {\"6G30\", \"6G30\", \"50calW_xj400\"};",
         "24: read 6G30 as a string | 30: read 50calW_xj400 as a string"},
        {"m[] = {1e5, {2e3, 99999999999}};", "m[] = {1.e5, {2.e3, 99999999999.}};",
         "8: read 1e5 as a float | 14: read 2e3 as a float | 19: read 99999999999 as the float 1e+11"},
        {"x = 6G\x01H;", "x = \"6G\x01H\";", "5: read 6G\\x01H as a string"},
    };
    CheckCases(cases);
}

TEST(LenientRules, FailedNumberGivesItsBytes)
{
    // 1e10 is the single 0x501502F9; the string 6G30 is the next reference with its text.
    const auto r = Compile("a = 1e+010; b = 6G30;", true);
    ASSERT_TRUE(r.Ok) << r.Status;
    // Fixed bytes, unlike the tables here, also catch a mistake that both readings share. The
    // float is stored low byte first, so 0x501502F9 appears as F9 02 15 50.
    const std::vector<std::uint8_t> expected = {
        0x00, 0x72, 0x61, 0x50, 0x04, 0x00, 0x00, 0x00, 0x00, 't', '.', 'b', 'i', 'n', 0x00, 0x00, 0x02,
        0x01, 0x01, 0x01, 'a', 0x00, 0xF9, 0x02, 0x15, 0x50,
        0x01, 0x00, 0x02, 'b', 0x00, 0x03, '6', 'G', '3', '0', 0x00,
        0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(r.Bytes, expected);
}

TEST(LenientRules, UnquotedValueOfSeveralWordsIsOneString)
{
    const TCase cases[] = {
        {"displayName = 122mm HE (0080m/s);", "displayName = \"122mm HE (0080m/s)\";",
         "15: read \"122mm HE (0080m/s)\" as one string"},
        {"condition = local this && alive player;", "condition = \"local this && alive player\";",
         "13: read \"local this && alive player\" as one string"},
        {"init = (_this select 0) exec {fire.sqs};", "init = \"(_this select 0) exec {fire.sqs}\";",
         "8: read \"(_this select 0) exec {fire.sqs}\" as one string"},
        {"angle1 = -2 * 3.141592654;", "angle1 = \"-2 * 3.141592654\";",
         "10: read \"-2 * 3.141592654\" as a string (an expression: the game works it out where it reads a number)"},
        // the stretch ends at the line's end, blanks at its end removed
        {"a = x y  \t\r\nb = 1;", "a = \"x y\"\r\nb = 1;", "5: read \"x y\" as one string"},
        // ... or at a "}" that closes no "{" of it, which then closes the body
        {"class A { x = foo bar }; y = 1;", "class A { x = \"foo bar\" }; y = 1;",
         "15: read \"foo bar\" as one string"},
        {"class A { x = a {b} c }", "class A { x = \"a {b} c\" }", "15: read \"a {b} c\" as one string"},
        // quotes, slashes and "//" are plain characters of the stretch
        {"a = x/y;", "a = \"x/y\";", "5: read \"x/y\" as one string"},
        {"t = http://x.y/z;", "t = \"http://x.y/z\";", "5: read \"http://x.y/z\" as one string"},
        {"a = say \"hi\" now;", "a = \"say \"\"hi\"\" now\";", "5: read \"say \"hi\" now\" as one string"},
        // everything read since the value is taken back: a warning of rule 2, a constant
        {"d = 122mm HE;", "d = \"122mm HE\";", "5: read \"122mm HE\" as one string"},
        {"a = x #define Q 5 y z;", "a = \"x #define Q 5 y z\";", "5: read \"x #define Q 5 y z\" as one string"},
        // a class entry whose body fails counts, the innermost body first
        {"a = x class B { y = 1 2 };", "a = x class B { y = \"1 2\" };", "21: read \"1 2\" as one string"},
        {"a = x class B { #define Q z };", "a = \"x class B { #define Q z }\";",
         "5: read \"x class B { #define Q z }\" as one string"},
        // only the value of the entry just before the failed one
        {"a = b c = d e;\r\nf = 1;", "a = b c = \"d e\";\r\nf = 1;", "11: read \"d e\" as one string"},
        // in a list: the unquoted element just before, up to the next ",", ";" or "}"
        {"s[] = {weapons/m16.wss, db-10, 1};", "s[] = {\"weapons/m16.wss\", db-10, 1};",
         "8: read \"weapons/m16.wss\" as one string"},
        {"s[] = {a b:c, d};", "s[] = {a, \"b:c\", d};", "10: read \"b:c\" as one string"},
        {"s[] = {x {1, 2=3}};", "s[] = {x {1, \"2=3\"}};", "14: read \"2=3\" as one string"},
        {"s[] = {a {b {c}}}", "s[] = {a {\"b {c\"}}}", "11: read \"b {c\" as one string"},
        {"s[] = {a x=1\r\n, b}", "s[] = {a \"x=1\"\r\n, b}", "10: read \"x=1\" as one string"},
    };
    CheckCases(cases);
}

// An arithmetic expression of numbers, and of constants defined before it, is a string as
// any failed number is, with a warning of its own kind.
TEST(LenientRules, ExpressionsOfNumbersHaveTheirOwnKind)
{
    constexpr auto E = TWarningKind::Expression, L = TWarningKind::LooseNumber, U = TWarningKind::UnquotedText;
    const struct {
        const char* source;
        const char* equivalent;
        std::vector<TWarningKind> kinds;
    } cases[] = {
        {"x = 0.5+3*0.048;", "x = \"0.5+3*0.048\";", {E}},
        {"x = -2*-3;", "x = \"-2*-3\";", {E}},
        {"x = 1e3*2^-1%7;", "x = \"1e3*2^-1%7\";", {E}},
        {"x = 0x10+$FF;", "x = \"0x10+$FF\";", {E}},
        {"x = (1 - 2*0.05) / 3;", "x = \"(1 - 2*0.05) / 3\";", {E}},
        {"x = 3 % 2;", "x = \"3 % 2\";", {E}},
        {"a[] = {1+2, 6G30, .5*(2)};", "a[] = {\"1+2\", \"6G30\", \".5*(2)\"};", {E, L, E}},
        // constants: defined before the value, and not taken back
        {"#define W 4\r\nx = 2*W;", "#define W 4\r\nx = \"2*W\";", {E}},
        {"x = 2*W;\r\n#define W 4", "x = \"2*W\";\r\n#define W 4", {L}},
        {"a = b #define W 4 c;\r\nx = 2*W;", "a = \"b #define W 4 c\";\r\nx = \"2*W\";", {U, L}},
        // not expressions: a number alone, an operator at an end, a name that stands for no
        // number, unbalanced parentheses, two numbers side by side
        {"x = 5-;", "x = \"5-\";", {L}},
        {"x = 1.2.3;", "x = \"1.2.3\";", {L}},
        {"x = 2*Q;", "x = \"2*Q\";", {L}},
        {"x = 2*(3;", "x = \"2*(3\";", {L}},
        {"x = 1 + 2 3;", "x = \"1 + 2 3\";", {U}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto lenient = Compile(c.source, true);
        ASSERT_TRUE(lenient.Ok) << lenient.Status;
        const auto expected = Compile(c.equivalent, false);
        ASSERT_TRUE(expected.Ok) << expected.Status;
        EXPECT_EQ(lenient.Bytes, expected.Bytes);
        std::vector<TWarningKind> kinds;
        for (const TTextWarning& w : lenient.Warnings.Kept) kinds.push_back(w.Kind);
        EXPECT_EQ(kinds, c.kinds) << WarningList(lenient.Warnings);
        EXPECT_EQ(lenient.Warnings.OfKind[static_cast<std::size_t>(E)],
                  static_cast<std::uint32_t>(std::count(c.kinds.begin(), c.kinds.end(), E)));
    }
}

// Each ";" gets its own warning, also where it leaves an empty element, since plain reading
// accepts {,} and {a,,b}. In {a b=c; d} the string stretch stops before the ";" at 13, which is
// left for this rule to turn into a comma.
TEST(LenientRules, SemicolonInAListIsAComma)
{
    const TCase cases[] = {
        {"magazines[] = {\"A\"; \"B\"};", "magazines[] = {\"A\", \"B\"};", "19: read \";\" as \",\""},
        {"x[] = {\"A\"; \"B\";};", "x[] = {\"A\", \"B\",};", "11: read \";\" as \",\" | 16: read \";\" as \",\""},
        {"x[] = {{1; 2}; {3}};", "x[] = {{1, 2}, {3}};", "10: read \";\" as \",\" | 14: read \";\" as \",\""},
        {"x[] = {;};", "x[] = {,};", "8: read \";\" as \",\""},
        {"x[] = {a;;b};", "x[] = {a,,b};", "9: read \";\" as \",\" | 10: read \";\" as \",\""},
        {"x[] = {a b=c; d};", "x[] = {a \"b=c\", d};", "10: read \"b=c\" as one string | 13: read \";\" as \",\""},
    };
    CheckCases(cases);
}

// Only a ";" that ends nothing is skipped. In "a = x y;;" the one at 8 ends the value and the one
// at 9 is the stray. The same holds at the start of the text, inside a class body and after one.
TEST(LenientRules, StraySemicolonIsSkipped)
{
    const TCase cases[] = {
        {"class A {};;", "class A {};", "12: skipped a stray \";\""},
        {";a = 1;", "a = 1;", "1: skipped a stray \";\""},
        {"class B { x = 1;; };;", "class B { x = 1; };", "17: skipped a stray \";\" | 21: skipped a stray \";\""},
        {"a = x y;;", "a = \"x y\";", "5: read \"x y\" as one string | 9: skipped a stray \";\""},
    };
    CheckCases(cases);
}

TEST(LenientRules, WhatCompilesPlainlyIsUnchanged)
{
    // Sources near the rules that plain reading accepts: the same bytes, no warning.
    const char* sources[] = {
        "a == 5;",
        "x[] = {a b c};",
        "x[] = {,};",
        "a = 5 b = 6;",
        "a = x; b = y z = 1;",
        "class A {}; // c",
        "x = $10; y = x10;",
        "x[] = {1 // c\r\n, 2};",
        "x = 1.e5; y = 2147483647; z = -2147483648;",
        "a = x\r\nb = 1;",
        "#define X 5\r\na = X;",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        const auto plain = Compile(source, false);
        // A source that plain reading refuses would say nothing about this promise, so it stops
        // the test instead of being compared.
        ASSERT_TRUE(plain.Ok) << plain.Status;
        const auto lenient = Compile(source, true);
        ASSERT_TRUE(lenient.Ok) << lenient.Status;
        EXPECT_EQ(lenient.Bytes, plain.Bytes);
        EXPECT_EQ(lenient.Warnings.Count, 0u);
    }
}

// The string rule needs an unquoted value directly before the failure and on the same line; a ";",
// a line end or quotes in between rule it out. Class names in a message follow the property, as in
// "y - A".
TEST(LenientRules, WhatNoRuleCoversStaysAnError)
{
    const struct {
        const char* source;
        const char* status;
    } cases[] = {
        {"a = x; }; ;", "Error on text after the closing } of the top level"},
        {"speed 1;", "Error on property speed"},
        {"class A { speed 1; };", "Error on property speed - A"},
        {"a = x;\r\nb c;", "Error on property b"},      // a ";" after the value
        {"a = x\r\nb c;", "Error on property b"},       // not on the value's line
        {"a = \"x\" b c;", "Error on property b"},      // a quoted value
        {"#define X 1e5", "Error on constant definition X"},
        {"class A", "Error on class A"},
        {"a = \"abc", "Error on property a"},
        // after a rule has applied, the message is that of the reading then in force
        {"r = {1, \"x};", "Error on array r"},
        {"x[] = {1, {2, {3}}};", "Error on array x"},
        {"class A {\r\n x = a b;\r\n y z;\r\n};", "Error on property y - A"},
        {"a = x class B {\r\n #define Q z\r\n};", "Error on constant definition Q"},
        {"class C { a = x class B {\r\n y z;\r\n}; };", "Error on property y - C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto lenient = Compile(c.source, true);
        EXPECT_FALSE(lenient.Ok);
        EXPECT_EQ(lenient.Status, c.status);
    }
}

TEST(LenientRules, WarningsAreCountedBeyondTheKeptOnes)
{
    // The first ";" ends the value at 6, so of the kKeptWarnings + 500 semicolons all but one are
    // strays. The strays start at 7, which puts the last kept one at 6 + kKeptWarnings.
    const std::string source = "a = 1" + std::string(kKeptWarnings + 500, ';');
    const auto r = Compile(source, true);
    ASSERT_TRUE(r.Ok) << r.Status;
    // Count goes on after Kept is full, so the number of warnings must be taken from Count and not
    // from the size of Kept.
    EXPECT_EQ(r.Warnings.Count, kKeptWarnings + 499);
    EXPECT_EQ(r.Warnings.Kept.size(), kKeptWarnings);
    EXPECT_EQ(r.Warnings.Kept.back().Cursor, static_cast<std::int32_t>(6 + kKeptWarnings));
}

TEST(LenientRules, LongTextsAreCutInWarnings)
{
    const std::string word(100, 'w');
    const auto r = Compile("a = 1e" + word + ";", true);
    ASSERT_TRUE(r.Ok) << r.Status;
    ASSERT_EQ(r.Warnings.Kept.size(), 1u);
    // The quoted source text is cut at 60 bytes: the two of "1e" and 58 letters, then three dots.
    EXPECT_EQ(r.Warnings.Kept[0].Text, "read 1e" + std::string(58, 'w') + "... as a string");
    // never inside a UTF-8 sequence
    const auto u = Compile("a = 1e" + std::string(57, 'w') + "\xC3\xA9" + word + ";", true);
    ASSERT_EQ(u.Warnings.Kept.size(), 1u);
    // Here "1e" and 57 letters fill 59 bytes, and the two-byte character would straddle the limit
    // of 60. It is dropped whole, so the text ends one byte early.
    EXPECT_EQ(u.Warnings.Kept[0].Text, "read 1e" + std::string(57, 'w') + "... as a string");
}
