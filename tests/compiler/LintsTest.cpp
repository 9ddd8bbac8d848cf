// Lints: a class still open at the end of the text, the same name twice in one class body
// a constant defined again with another value and list elements of one line with no ","
// between them, in every reading, without changing a byte.
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct TLinted {
    bool Ok = false;
    TByty Bytes;
    std::string Warnings;  // "cursor: [kind] text (note cursor: text)", one a line
};

TLinted Lint(const std::string& source, bool lenient = false, TWarningSet enabled = kAllWarnings)
{
    TSourceText src = PrepareSourceText(source);
    TConverter conv;
    TSilentHost host;
    TCompileReport report;
    TLinted l;
    l.Ok = conv.CompileText(src.Text(), "t.bin", host, l.Bytes, {lenient, enabled}, report);
    for (const TTextWarning& w : report.Warnings.Kept) {
        l.Warnings += std::to_string(w.Cursor) + ": [" + InfoOf(w.Kind).Name + "] " + w.Text;
        for (const TTextNote& n : w.Notes) l.Warnings += " (" + std::to_string(n.Cursor) + ": " + n.Text + ")";
        l.Warnings += "\n";
    }
    return l;
}

// Lints never change a byte: the same bytes with every warning off.
void ExpectSameBytes(const std::string& source, bool lenient)
{
    const TLinted on = Lint(source, lenient), off = Lint(source, lenient, 0);
    EXPECT_EQ(on.Ok, off.Ok) << source;
    EXPECT_EQ(on.Bytes, off.Bytes) << source;
}

} // namespace

TEST(Lints, FindTheirFaultsInEveryReading)
{
    const struct {
        std::string source, warnings;
    } cases[] = {
        // the "};" of CfgPatches missing: the rest of the file is nested inside it
        {"class CfgPatches {\r\n class A { x = 1; };\r\nclass CfgVehicles { y = 2; };",
         "71: [unclosed-class] class CfgPatches is still open at the end of the text: its '}' is missing "
         "(1: class CfgPatches opened here)\n"},
        {"class A { class B: A { x = 1;", "29: [unclosed-class] class B: A is still open at the end of the text: its '}' "
                                          "is missing (11: class B: A opened here)\n"
                                          "29: [unclosed-class] class A is still open at the end of the text: its '}' is "
                                          "missing (1: class A opened here)\n"},
        {"class T { speed = 1; armor = 2; speed = 3; };",
         "33: [duplicate-name] speed given twice in class T (11: speed first given here)\n"},
        {"a = 1; a[] = {1}; class a {}; a = \"x\";",
         "8: [duplicate-name] a given twice at the top level (1: a first given here)\n"
         "25: [duplicate-name] a given twice at the top level (1: a first given here)\n"
         "31: [duplicate-name] a given twice at the top level (1: a first given here)\n"},
        // one name in different bodies, and a name used as a value, are fine
        {"x = 1; class A { x = 2; class B { x = 3; }; }; class C { x = x; };", ""},
        {"class A {}; class B { class A {}; };", ""},
        // a name of the class around an inner one that used it too is still known after it
        {"class A { x = 1; class B { x = 1; }; x = 2; };",
         "38: [duplicate-name] x given twice in class A (11: x first given here)\n"},
        {"x = 1; class A { x = 1; class B { x = 1; }; x = 2; }; x = 3;",
         "45: [duplicate-name] x given twice in class A (18: x first given here)\n"
         "55: [duplicate-name] x given twice at the top level (1: x first given here)\n"},
        // ... and after inner classes, closed one after the other, used it at every depth
        {"class A { x = 1; class B { class C { x = 2; }; x = 3; }; class D { x = 4; }; x = 5; x = 6; };",
         "78: [duplicate-name] x given twice in class A (11: x first given here)\n"
         "85: [duplicate-name] x given twice in class A (11: x first given here)\n"},
        // an integer constant defined again with another value; both records stay
        {"#define SPEED 60\r\n#define SPEED 80;\r\n#define SPEED 80\r\nx = SPEED;",
         "27: [constant-redefined] constant SPEED defined again with another value (80, first 60): both records are "
         "stored (9: SPEED first defined here)\n"
         "46: [constant-redefined] constant SPEED defined again with another value (80, first 60): both records are "
         "stored (9: SPEED first defined here)\n"},
        {"#define A 0x10\r\n#define A 16\r\n#define B -1\r\n#define b 2\r\n#define 7\r\n#define 8", ""},
        // a class reopened later at the same level is the same name twice
        {"class A { x = 1; }; class A { y = 2; };",
         "27: [duplicate-name] A given twice at the top level (7: A first given here)\n"},
        // words of one element split by the format: one warning per run, with its count
        {"dir[] = {sin 30, cos 30 * 2, 0};",
         "10: [split-element] read \"sin 30\" as 2 list elements, one per word (a ',' missing, or quotes for one text?)\n"
         "18: [split-element] read \"cos 30 * 2\" as 4 list elements, one per word (a ',' missing, or quotes for one "
         "text?)\n"},
        // quoted, nested, inside a nested list, and the run cut by a comment
        {"a[] = {\"x\" \"y\", {1, 2} {3}, {4 5}, u v // w\r\n};",
         "8: [split-element] read \"\"x\" \"y\"\" as 2 list elements, one per word (a ',' missing, or quotes for one "
         "text?)\n"
         "17: [split-element] read \"{1, 2} {3}\" as 2 list elements, one per word (a ',' missing, or quotes for one "
         "text?)\n"
         "30: [split-element] read \"4 5\" as 2 list elements, one per word (a ',' missing, or quotes for one text?)\n"
         "36: [split-element] read \"u v\" as 2 list elements, one per word (a ',' missing, or quotes for one text?)\n"},
        // one element a line, with or without ",", is no run
        {"a[] = {\r\n\t\"x\"\r\n\t\"y\" // z\r\n\t1\r\n};\r\nb[] = {1,2 , 3,, \"\"};", ""},
    };
    for (const auto& c : cases) {
        for (const bool lenient : {false, true}) {
            const TLinted l = Lint(c.source, lenient);
            EXPECT_TRUE(l.Ok) << c.source;
            EXPECT_EQ(l.Warnings, c.warnings) << c.source << (lenient ? " (lenient)" : "");
            ExpectSameBytes(c.source, lenient);
        }
    }
}

TEST(Lints, DuplicatesAreFoundOnTheQuickPathAndNearTheEnd)
{
    // Far from the end of the text, entries of the form name = number go the quick way.
    std::string source = "class A {\r\n\tspeed = 1;\r\n\tname = \"x\";\r\n\tspeed = 2;\r\n\tname = \"y\";\r\n";
    for (int i = 0; i < 20; ++i) source += "\tv" + std::to_string(i) + " = " + std::to_string(i) + ";\r\n";
    source += "\tspeed = 3;\r\n};";
    const TLinted l = Lint(source);
    EXPECT_EQ(std::count(l.Warnings.begin(), l.Warnings.end(), '\n'), 3) << l.Warnings;
    EXPECT_NE(l.Warnings.find("speed given twice in class A (13: speed first given here)"), std::string::npos)
        << l.Warnings;
    EXPECT_NE(l.Warnings.find("name given twice in class A (26: name first given here)"), std::string::npos)
        << l.Warnings;
    ExpectSameBytes(source, false);
}

TEST(Lints, SplitElementsAreFoundOnTheQuickPathAndNearTheEnd)
{
    // Far from the end of the text, numbers and quoted strings go the quick way.
    std::string source = "a[] = {1, 2, 3 4, \"x\", \"y\" \"z\", 5};\r\n";
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        source.append("v").append(n).append("[] = {").append(n).append(", 2.5, \"s\"};\r\n");
    }
    source += "b[] = {1, 2 3};";
    for (const bool lenient : {false, true}) {
        const TLinted l = Lint(source, lenient);
        EXPECT_EQ(l.Warnings,
                  "14: [split-element] read \"3 4\" as 2 list elements, one per word (a ',' missing, or quotes for one "
                  "text?)\n"
                  "24: [split-element] read \"\"y\" \"z\"\" as 2 list elements, one per word (a ',' missing, or quotes for "
                  "one text?)\n"
                  "278: [split-element] read \"2 3\" as 2 list elements, one per word (a ',' missing, or quotes for one "
                  "text?)\n");
        ExpectSameBytes(source, lenient);
    }
    // leniently a ";" ends a run as a "," does, and a string read again is one element
    const TLinted l = Lint("a[] = {x y; Big Gun = 1, 2; p = 3};", true);
    EXPECT_TRUE(l.Ok);
    EXPECT_EQ(l.Warnings, "8: [split-element] read \"x y\" as 2 list elements, one per word (a ',' missing, or quotes "
                          "for one text?)\n"
                          "11: [semicolon-in-list] read \";\" as \",\"\n"
                          "13: [split-element] read \"Big Gun = 1\" as 2 list elements, one per word (a ',' missing, or "
                          "quotes for one text?)\n"
                          "17: [unquoted-text] read \"Gun = 1\" as one string (21: this reads like an entry: is the "
                          "'}' of the list missing before it?)\n"
                          "27: [semicolon-in-list] read \";\" as \",\"\n"
                          "29: [unquoted-text] read \"p = 3\" as one string (31: this reads like an entry: is the "
                          "'}' of the list missing before it?)\n");
    ExpectSameBytes("a[] = {x y; Big Gun = 1, 2; p = 3};", true);
}

TEST(Lints, TextTakenBackLeavesNoFalseDuplicate)
{
    // Rule 3 reads "name" again after "Gun" failed: the name is still given once.
    const TLinted l = Lint("class A {\r\n\tname = Big Gun;\r\n\tspeed = 1;\r\n};", true);
    EXPECT_TRUE(l.Ok);
    EXPECT_EQ(l.Warnings, "20: [unquoted-text] read \"Big Gun\" as one string\n");
    // A real duplicate after a take back is still found.
    const TLinted c = Lint("#define A 1\r\nname = Big Gun;\r\n#define A 2", true);
    EXPECT_EQ(c.Warnings, "21: [unquoted-text] read \"Big Gun\" as one string\n"
                          "39: [constant-redefined] constant A defined again with another value (2, first 1): both "
                          "records are stored (9: A first defined here)\n");
    const TLinted d = Lint("x = 1; name = Big Gun; x = 2;", true);
    EXPECT_EQ(d.Warnings, "15: [unquoted-text] read \"Big Gun\" as one string\n"
                          "24: [duplicate-name] x given twice at the top level (1: x first given here)\n");
}

// A class header that fails gives its error alone: the name counts only with its "{".
TEST(Lints, AFailedClassHeaderIsNoName)
{
    const TLinted l = Lint("a = 1;\r\nclass a;");
    EXPECT_FALSE(l.Ok);
    EXPECT_EQ(l.Warnings, "");
    EXPECT_EQ(Lint(";; class").Warnings, "");  // an empty name at the very end, after an empty one
}

TEST(Lints, EachKindCanBeTurnedOff)
{
    const std::string source = "a = 1; a = 2; class B {";
    EXPECT_EQ(Lint(source, false, BitOf(TWarningKind::DuplicateName)).Warnings,
              "8: [duplicate-name] a given twice at the top level (1: a first given here)\n");
    EXPECT_EQ(Lint(source, false, BitOf(TWarningKind::UnclosedClass)).Warnings,
              "23: [unclosed-class] class B is still open at the end of the text: its '}' is missing "
              "(15: class B opened here)\n");
    EXPECT_EQ(Lint(source, false, 0).Warnings, "");
    // a lenient reading still happens with its warning off
    const TLinted quiet = Lint("a = 6G30;", true, 0);
    EXPECT_TRUE(quiet.Ok);
    EXPECT_EQ(quiet.Warnings, "");
}

TEST(Lints, ALenientStringThatHoldsAnEntrySaysWhatSeemsMissing)
{
    EXPECT_EQ(Lint("weapons[] = {\"Gun\", \"MGun\";\r\narmor = 5;\r\n};", true).Warnings,
              "27: [semicolon-in-list] read \";\" as \",\"\n"
              "30: [unquoted-text] read \"armor = 5\" as one string (36: this reads like an entry: is the '}' of the "
              "list missing before it?)\n"
              "39: [semicolon-in-list] read \";\" as \",\"\n");
    EXPECT_EQ(Lint("displayName = My Tank speed = 5;", true).Warnings,
              "15: [unquoted-text] read \"My Tank speed = 5\" as one string (29: this reads like a second entry: is a "
              "';' missing before it?)\n");
}
