// Every error of the compiler carries a reason beside its status text: what was expected
// where, in plain words, and a different one for each fault. The status line keeps the
// window's text as it is.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include "vantrel/text/Diagnostics.h"

#include <map>

using namespace vantrel;

namespace {

struct TFailed {
    std::string Status, Reason;
    std::int32_t Cursor = 0;
    std::vector<TTextNote> Notes;
};

TFailed Fail(const std::string& source, bool lenient = false)
{
    TSourceText src = PrepareSourceText(source);
    TConverter conv;
    TSilentHost host;
    TByty out;
    TCompileReport report;
    TFailed f;
    EXPECT_FALSE(conv.CompileText(src.Text(), "t.bin", host, out, {lenient, kAllWarnings}, report)) << source;
    f.Status = host.GetStatus();
    f.Reason = report.Fault.Reason;
    f.Cursor = report.Fault.Cursor;
    f.Notes = report.Fault.Notes;
    return f;
}

} // namespace

TEST(Reasons, EachFaultSaysWhatWasExpectedWhere)
{
    const struct {
        std::string source, status, reason;
        std::int32_t cursor;  // 1-based position in the text
    } cases[] = {
        // value entries
        {"class V { maxSpeed 60; };", "Error on property maxSpeed - V", "'=' expected after maxSpeed", 20},
        {"a", "Error on property a", "the text ends after a; '=' expected", 2},
        {"a =", "Error on property a", "the text ends after a =; a value expected", 4},
        {"a = 1;;", "Error on property ", "a stray ';': a statement was expected here", 7},
        {"a = 1; :x = 2;", "Error on property ", "a name expected where a statement starts, found ':'", 8},
        {"a = 1; / b = 2;", "Error on property ", "a '/' where a statement starts: a comment is written //", 8},
        {"#include \"x.h\"", "Error on property #include",
         "'=' expected after #include: a line that starts with '#' and is no #define is read as an entry", 10},
        {"a = \"x\" \"y\";", "Error on property \"y\"",
         "'=' expected after \"y\": a quoted text cannot be a name (two strings in a row?)", 12},
        {"a[2] = {1};", "Error on property a",
         "'=' expected after a: an array's name is followed by [] with nothing between", 2},
        {"name = Big Gun;", "Error on property Gun", "'=' expected after Gun: a value of several words is written in quotes",
         15},
        {"clas A { x = 1; };", "Error on property clas", "'=' expected after clas: a class header starts with the keyword class",
         6},
        {"s = \"open", "Error on property s", "string opened here is not closed", 5},
        // numbers
        {"n = 6G30;", "Error on property n",
         "6G30 is no number; a bare value that starts with a digit, '-' or '.' is read as a number, so a text is written "
         "in quotes",
         5},
        {"n = -;", "Error on property n", "'-' alone is no number", 5},
        {"n = 10000000000;", "Error on property n", "10000000000 is beyond the 32-bit integers (-2147483648 to 2147483647)", 5},
        {"n = 1e5;", "Error on property n",
         "1e5 has an exponent but no '.': it is read as an integer, and a float is written with a '.' (1.e5)", 5},
        {"n = 0x123456789;", "Error on property n", "0x123456789 has more than 8 hexadecimal digits (32 bits)", 5},
        {"n = 0x;", "Error on property n", "0x: hexadecimal digits expected after the prefix", 5},
        {"n = -0x10;", "Error on property n", "-0x10: a hexadecimal number takes no sign", 5},
        {"f = 3.5e39;", "Error on property  f", "3.5e39 is beyond the range of a 32-bit float (about 3.4e38)", 5},
        {"f = 1.0e5000;", "Error on property  f", "the exponent of 1.0e5000 has too many digits", 5},
        {"f = 1.2.3;", "Error on property  f",
         "1.2.3 holds more than one '.'; a bare value that starts with a digit, '-' or '.' is read as a number, so a "
         "text is written in quotes",
         5},
        // constants
        {"#define", "Error on constant definition ", "a name expected after #define, found the end of the text", 8},
        {"#define A", "Error on constant definition A", "a value expected after #define A, found the end of the text", 10},
        {"#define A 2.5", "Error on constant definition A", "a #define value is an integer, and 2.5 is a float", 11},
        {"#define A (1+2)", "Error on constant definition A", "(1+2): a #define value is one integer, not an expression",
         11},
        {"#define A B", "Error on constant definition A", "B is no integer: a #define value is one integer", 11},
        {"#define A 99999999999", "Error on constant definition A",
         "99999999999 is beyond the 32-bit integers (-2147483648 to 2147483647)", 11},
        // classes
        {"class A;", "Error on class A",
         "'{' expected after the class header, found ';': a class needs a body, even an empty one, class NAME {};", 8},
        {"class A", "Error on class A", "the text ends after the class header; '{' expected", 8},
        {"class A // c\r\n{};", "Error on class A",
         "'{' expected after the class header, found a comment: a comment cannot stand between a class header and its '{'",
         9},
        {"class A : public B {};", "Error on class A: public",
         "'{' expected after the class header, found B", 18},
        {"class = 5;", "Error on class ", "class is a keyword: a property cannot be named class", 7},
        {"class ;", "Error on class ", "a class name expected after class, found ';'", 7},
        {"class A: ;", "Error on class A: ", "a base class name expected after ':', found ';'", 10},
        // arrays
        {"a[] {1};", "Error on array a", "'=' expected after a[], found '{'", 5},
        {"a[] = 1;", "Error on array a", "'{' expected after a[] =, found 1", 7},
        {"a[] =", "Error on array a", "the text ends after a[] =; '{' expected", 6},
        {"a[] = {1, 2", "Error on array a", "the text ends inside the list of a; '}' expected", 12},
        {"a[] = {{1, {2}}};", "Error on array a", "lists nest one level deep: a '{' inside a nested list of a", 12},
        {"a[] = {\"A\", \"B\";\r\nb = 1;", "Error on array a",
         "';' in the list of a: elements are separated by ',' (or is the list's '}' missing?)", 16},
        {"a[] = {1, 2\r\nb = 3;", "Error on array a", "'=' cannot stand in a list: is the '}' of the list of a missing?", 16},
        {"a[] = {a/b};", "Error on array a", "'/' in the list of a: a text that holds '/' is written in quotes", 9},
        {"a[] = {\"x", "Error on array a", "string opened here is not closed", 8},
        {"a[] = {6G30};", "Error on array a",
         "6G30 is no number; a bare value that starts with a digit, '-' or '.' is read as a number, so a text is written "
         "in quotes",
         8},
        // the top level
        {"a = 1; }; b = 2;", "Error on text after the closing } of the top level",
         "text after the '}' that ends the top level: a '}' too many?", 11},
    };
    // Each reason stands for one fault of one kind of entry (an open string is the same
    // fault in a value and in a list).
    std::map<std::string, std::string> reasons;
    for (const auto& c : cases) {
        const TFailed f = Fail(c.source);
        EXPECT_EQ(f.Status, c.status) << c.source;
        EXPECT_EQ(f.Reason, c.reason) << c.source;
        EXPECT_EQ(f.Cursor, c.cursor) << c.source;
        const std::string kind = f.Status.substr(0, f.Status.find(' ', 9));
        const auto [it, added] = reasons.emplace(kind + ": " + f.Reason, c.source);
        EXPECT_TRUE(added) << c.source << " and " << it->second << " give one reason";
    }
}

TEST(Reasons, NotesPointWhereAListOrTheTopLevelOpenedAndEnded)
{
    TFailed f = Fail("x = 1;\r\na[] = {1, 2\r\nb = 3;");
    ASSERT_EQ(f.Notes.size(), 1u);
    EXPECT_EQ(f.Notes[0].Cursor, 15);  // the "{"
    EXPECT_EQ(f.Notes[0].Text, "the list of a opened here");
    f = Fail("a = 1; }; b = 2;");
    ASSERT_EQ(f.Notes.size(), 1u);
    EXPECT_EQ(f.Notes[0].Cursor, 8);
    EXPECT_EQ(f.Notes[0].Text, "the top level ends at this '}'");
}

TEST(Reasons, NestedClassesAddTheirTitlesToTheStatusOnly)
{
    const TFailed f = Fail("class CfgVehicles {\r\n class HVR_T72A: Tank {\r\n  maxSpeed 60;\r\n };\r\n};");
    EXPECT_EQ(f.Status, "Error on property maxSpeed - HVR_T72A: Tank - CfgVehicles");
    EXPECT_EQ(f.Reason, "'=' expected after maxSpeed");
}

TEST(Reasons, LenientReadingGivesTheReasonOfTheReadingInForce)
{
    // rule 1 read the value as a list, which then fails
    TFailed f = Fail("a = {1, 2", true);
    EXPECT_EQ(f.Status, "Error on array a");
    EXPECT_EQ(f.Reason, "the text ends inside the list of a; '}' expected");
    // rule 3 read "Big Gun" as one string and took back the failure: the next one counts
    f = Fail("name = Big Gun\r\nclass A;", true);
    EXPECT_EQ(f.Status, "Error on class A");
    EXPECT_EQ(f.Reason.rfind("'{' expected after the class header, found ';'", 0), 0u) << f.Reason;
}

TEST(Reasons, LimitsAndTheLoadingSayWhy)
{
    std::string many;
    for (int i = 0; i < 32768; ++i) many.append("a").append(std::to_string(i)).append("=1;");
    TFailed f = Fail(many);
    EXPECT_EQ(f.Status, "Error on entry count: more than 32767 entries in one body");
    EXPECT_EQ(f.Reason, "a class body holds at most 32767 entries; split it into classes");

    const TSourceText zero = PrepareSourceText(std::string("a = 1;\0b", 8));
    EXPECT_EQ(zero.Error, "Error on zero byte: the file is no plain text (UTF-16 or binary?)");
    EXPECT_EQ(zero.ErrorReason, "a zero byte with more text after it: save the file as plain 8-bit text (not UTF-16)");
    const TSourceText bom = PrepareSourceText("\xEF\xBB\xBF" "a = 1;");
    EXPECT_EQ(bom.ErrorReason,
              "the file begins with a UTF-8 byte-order mark (EF BB BF), which would become part of the first name");
}

// What a message shows of a source: nothing that drives a terminal or reorders its line goes
// out raw; letters of UTF-8 and of the ANSI code page stay as they are.
TEST(Reasons, MessagesEscapeWhatDrivesATerminal)
{
    const struct {
        std::string text, shown;
    } cases[] = {
        {"a\x1b[31mb\x7f", "a\\x1B[31mb\\x7F"},
        {"a\xC2\x9B" "31m", "a\\u{9B}31m"},                     // CSI in UTF-8
        {"\xC2\x80\xC2\x85\xC2\x9F", "\\u{80}\\u{85}\\u{9F}"},  // the C1 range
        {"x\xE2\x80\xA8y\xE2\x80\xA9", "x\\u{2028}y\\u{2029}"},
        {"gun\xE2\x80\xAE" "txt.exe", "gun\\u{202E}txt.exe"},  // right-to-left override
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "\\u{202A}\\u{202B}\\u{202C}\\u{202D}"},
        {"\xE2\x81\xA6" "a\xE2\x81\xA9\xE2\x81\xA7\xE2\x81\xA8", "\\u{2066}a\\u{2069}\\u{2067}\\u{2068}"},
        // letters stay: UTF-8 (č, the ellipsis, U+2027, U+206A), and single ANSI bytes
        {"Tan\xC4\x8D\xC3\xADk \xE2\x80\xA6\xE2\x80\xA7\xE2\x81\xAA", "Tan\xC4\x8D\xC3\xADk \xE2\x80\xA6\xE2\x80\xA7\xE2\x81\xAA"},
        {"Tan\xE8\xEDk \xC2\xA0\x9B\x85", "Tan\xE8\xEDk \xC2\xA0\x9B\x85"},
        {"cut \xC2", "cut \xC2"},
        {"cut \xE2\x80", "cut \xE2\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeControlBytes(c.text), c.shown) << c.text;
}
