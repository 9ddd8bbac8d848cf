// The source line of a message: the window a snippet shows of a long line, the caret under
// its character in UTF-8 and in ANSI text, and message texts cut to a bounded length.
#include "SourceLine.h"

#include <gtest/gtest.h>

using namespace vantrelc;

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

std::string Caret(std::size_t column) { return std::string(2 + column, ' ') + "^\n"; }

} // namespace

TEST(SourceLine, ASnippetShowsAWindowOfALongLine)
{
    const std::string digits = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += static_cast<char>('0' + i % 10);
        return s;
    }();
    const std::string line = digits + digits + digits;  // 300 characters
    const struct {
        std::int32_t column;
        std::string shown;
        std::size_t caret;
    } cases[] = {
        {1, line.substr(0, 160) + kEllipsis, 0},                       // at the start: the first 160
        {150, kEllipsis + line.substr(69, 160) + kEllipsis, 81},       // 80 before the caret
        {300, kEllipsis + line.substr(140), 160},                      // at the end: the last 160
        {400, kEllipsis + line.substr(140), 161},                      // past the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(Snippet(ClassifiedLine(line), c.column), "  " + c.shown + "\n" + Caret(c.caret));
    }
    // a short line shows whole
    EXPECT_EQ(Snippet(ClassifiedLine("a = 1;"), 5), "  a = 1;\n" + Caret(4));
}

TEST(SourceLine, CaretAndColumnCountCharacters)
{
    const std::string utf8 = "\tn = \"Tan\xC4\x8D\xC3\xADk\"; x";  // TAB, č, í
    const TSourceLine line = ClassifiedLine(utf8);
    EXPECT_TRUE(line.Utf8);
    EXPECT_EQ(CharacterColumn(line, static_cast<std::int32_t>(utf8.size())), 16);  // the x
    EXPECT_EQ(Snippet(line, static_cast<std::int32_t>(utf8.size())), "   n = \"Tan\xC4\x8D\xC3\xADk\"; x\n" + Caret(15));
    EXPECT_EQ(CharacterColumn(line, static_cast<std::int32_t>(utf8.size()) + 3), 19);  // beyond the end
    // the same letters in the ANSI code page: a byte each
    const std::string ansi = "\tn = \"Tan\xE8\xEDk\"; x";
    EXPECT_FALSE(ClassifiedLine(ansi).Utf8);
    EXPECT_EQ(CharacterColumn(ClassifiedLine(ansi), 16), 16);
    // a window of a long UTF-8 line is cut between characters, and an escape is as wide as it shows
    std::string wide;
    for (int i = 0; i < 200; ++i) wide += "\xC4\x8D";
    EXPECT_EQ(Snippet(ClassifiedLine(wide), 201), "  " + kEllipsis + wide.substr(40 * 2, 160 * 2) + kEllipsis + "\n" + Caret(81));
    EXPECT_EQ(Snippet(ClassifiedLine("a\xE2\x80\xAE" "b = ;"), 9), "  a\\u{202E}b = ;\n" + Caret(13));
    // in a line that is no UTF-8, a caret between the two bytes of U+009B does not free it
    EXPECT_EQ(Snippet(ClassifiedLine("\xE8 = \xC2\x9B"), 6), "  \xE8 = \\u{9B}\n" + Caret(5));
}

TEST(SourceLine, MessageTextsAreBounded)
{
    EXPECT_EQ(BoundedText("Error on property speed - A"), "Error on property speed - A");
    const std::string name(20000, 'n');
    EXPECT_EQ(BoundedText("Error on class " + name + " - B"), "Error on class " + std::string(300, 'n') + kEllipsis + " - B");
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "word ";
    const std::string bounded = BoundedText(many);
    EXPECT_EQ(bounded.size(), 4000 + kEllipsis.size());
    EXPECT_TRUE(bounded.ends_with(kEllipsis));
    // not cut inside a character
    std::string letters;
    for (int i = 0; i < 300; ++i) letters += "\xC4\x8D";
    EXPECT_EQ(BoundedText(letters), letters.substr(0, 300) + kEllipsis);
}

// Lines are found by number in any order, with CR, LF and CR LF ends alike, also far back in
// a long text (where the finder starts again from a line it marked, not from the start).
TEST(SourceLine, LinesAreFoundInAnyOrder)
{
    std::string text;
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (int i = 1; i <= 5000; ++i) text += "line " + std::to_string(i) + ends[i % 3];
    vantrel::TLineFinder finder(text);
    for (const std::size_t n : {1u, 2u, 3u, 4999u, 1023u, 1024u, 1025u, 4097u, 7u, 5000u, 2048u, 2047u, 1u}) {
        const auto line = finder.Line(n);
        ASSERT_TRUE(line) << n;
        EXPECT_EQ(line->Text, "line " + std::to_string(n));
    }
    EXPECT_FALSE(finder.Line(5002));  // the text ends with a line end: an empty line 5001 is all
    EXPECT_EQ(finder.Line(5001)->Text, "");
    EXPECT_EQ(finder.Line(10)->Text, "line 10");
}
