// Statements and lists far from the end of the text are read by loops that look ahead
// without bounds checks; near the end the careful path reads them. Both must give the same
// bytes, the same error text and the same error place: each case is compiled as it stands
// (shorter than the look-ahead, so read carefully) and with a long comment line after it.
#include "vantrel/compiler/Converter.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantrel;

namespace {

struct TResult {
    bool Ok;
    TByty Bytes;
    std::string Status;
    std::int32_t Cursor = 0;
};

TResult Compile(const std::string& text)
{
    TSilentHost host;
    TConverter conv;
    TResult r{};
    TCompileReport report;
    r.Ok = conv.CompileText(text, "t.bin", host, r.Bytes, {false, LenientWarnings()}, report);
    if (!r.Ok) r.Cursor = report.Fault.Cursor;
    r.Status = host.GetStatus();
    return r;
}

} // namespace

TEST(ReadAhead, FarFromTheEndReadsAsNearIt)
{
    const char* cases[] = {
        // value entries
        "a = 1;", "a=1", "a = -2.5e3;", "a = 0.1234567e-5;", "a =  7 ;", "a\t=\t\"s\"\t;", "a = \"x\";",
        "a = \"\";", "a = \"x\"\"y\";", "a = \"\"\"\";", "a = 1 b = 2", "a = 12345678901;", "a = 123456789;",
        "a = 1.5x;", "a = 1.5.5;", "a = word;", "a = \"unterminated", "a =\r\n\t\"s\";", "a = 1 // c\r\nb = 2;",
        "a = 1;;", "class = 5;", "CLASS A {};", "#define X 5\r\nclass A { v = X; w = 1; };", "#definex 3",
        "a = 1e5;", "a = 5.;", "a = .5;", "a = -.5e-3;", "a = +3;", "a = -0;", "a = 2147483648;",
        "a = 1.0e39;", "a = 3.4028235e38;", "a = 9.8120e+21;", "a = 2.5444e+27;",
        // lists
        "x[] = {1, 2.5, \"s\", {3, \"t\"}, w, , 4};", "x[] = {1 ,2 , 3}", "x[] = {\"a\"\"b\", \"c\"};",
        "x[] = {1, // c\r\n 2};", "x[] = {1,\r\n\t2,  3,\t4};", "x[] = {};", "x[] = {,};", "x[] = {1,,2};",
        "x[] = {1, 2", "x[] = {\"a\", \"b", "x[] = {1.5.5, 2};", "x[] = {1, {2, {3}}};", "x[] = {1 2 3};",
        "x[] = {-1, +2, .5, 5., 1e3, 0x1F, $FF};", "x[] = {1, 2}; y[] = {\"a\", \"b\"};", "x[] = {1, /2};",
        "x[] = {1, /, 2};", "x[] = {a b, c};", "x[] = {\"s\" t, u};",
        "x[] = {\"a\"\"b", "x[] = {\"\"\"\", \"\"};", "x[] = {\"a\"\"\"\"b\" , \"c\"\"\"};", "a = \"x\"\"", "a = \"x\"\"\" b = 1;",
        // bodies
        "class A { a = 1; class B: A { b = \"s\"; }; c[] = {1}; };", "class A { a = 1; }; b = 2;",
        "class A { a = 1;", "class A { class B { }; }; };", "class A: { };", "class A { a = 1; } };",
    };
    const std::string padding = "\r\n//" + std::string(100, 'p');
    for (const std::string c : cases) {
        const TResult near = Compile(c);
        const TResult far = Compile(c + padding);
        ASSERT_EQ(far.Ok, near.Ok) << c << "\n" << near.Status << "\n" << far.Status;
        if (near.Ok) {
            EXPECT_EQ(far.Bytes, near.Bytes) << c;
            continue;
        }
        EXPECT_EQ(far.Status, near.Status) << c;
        // an error found at the very end of the text is found at the end of the longer text
        if (near.Cursor != static_cast<std::int32_t>(c.size()) + 1) {
            EXPECT_EQ(far.Cursor, near.Cursor) << c;
        }
    }
}
