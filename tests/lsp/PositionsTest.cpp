// Protocol positions of buffers and files: UTF-16 columns whatever the text's encoding, and
// incremental changes applied where the editor meant them.
#include "Documents.h"
#include "TextPositions.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using namespace vantrel::lsp;

TEST(Positions, ColumnsCountUtf16UnitsOfUtf8AndBytesOfAnsiText)
{
    struct TCase {
        std::string Text;
        std::size_t Offset;
        TPosition Expected;
    };
    const TCase cases[] = {
        {"ab\ncd", 4, {1, 1}},
        {"\xC5\xBDlu\xC5\xA5x", 6, {0, 4}},        // "Žluťx": two-byte letters are one unit each
        {"a\xF0\x9F\x98\x80" "b", 5, {0, 3}},      // a letter outside the BMP is two units
        {"caf\xE9 x", 5, {0, 5}},                  // cp1252: each byte one letter
        {"a\rb\r\nc", 5, {2, 0}},                  // CR alone ends a line too
        {"x", 99, {0, 1}},                          // past the end: the end
    };
    for (const TCase& c : cases) {
        const TTextIndex index(c.Text);
        const TPosition p = index.PositionOf(c.Offset);
        EXPECT_EQ(p.Line, c.Expected.Line) << c.Text;
        EXPECT_EQ(p.Character, c.Expected.Character) << c.Text;
        if (c.Offset <= c.Text.size()) {
            EXPECT_EQ(index.OffsetOf(c.Expected), c.Offset) << c.Text;
        }
    }
    // a column inside a surrogate pair or past the line's end does not split a letter
    const std::string pair = "a\xF0\x9F\x98\x80" "b\nz";
    EXPECT_EQ(TTextIndex(pair).OffsetOf({0, 2}), 1u);
    EXPECT_EQ(TTextIndex(pair).OffsetOf({0, 40}), 6u);
    EXPECT_EQ(TTextIndex(pair).OffsetOf({9, 0}), pair.size());
}

TEST(Documents, IncrementalChangesAndTheSizeLimit)
{
    TDocuments docs;
    docs.Open("file:///a/b.cpp", 1, "class \xC5\xBD {};\nx = 1;\n");
    std::vector<TChange> changes{{std::make_pair(TPosition{0, 6}, TPosition{0, 7}), "Tank"},
                                 {std::make_pair(TPosition{1, 4}, TPosition{1, 5}), "22"},
                                 {std::make_pair(TPosition{2, 0}, TPosition{2, 0}), "y = 3;"}};
    ASSERT_TRUE(docs.Change("file:///a/b.cpp", 2, changes));
    const TDocument* doc = docs.Find("file:///a/b.cpp");
    EXPECT_EQ(doc->Text, "class Tank {};\nx = 22;\ny = 3;");
    EXPECT_EQ(doc->Version, 2);
    EXPECT_EQ(docs.FindPath("/a/./b.cpp"), doc);

    std::vector<TChange> whole{{std::nullopt, std::string(kMaxDocumentBytes + 1, ' ')}};
    docs.Change("file:///a/b.cpp", 3, whole);
    EXPECT_TRUE(doc->TooLarge);
    EXPECT_TRUE(doc->Text.empty());
    std::vector<TChange> none;
    EXPECT_FALSE(docs.Change("file:///never.cpp", 1, none));
    docs.Close("file:///a/b.cpp");
    EXPECT_EQ(docs.FindPath("/a/b.cpp"), nullptr);
}

// A long line of letters outside ASCII is counted from checkpoints: the same columns as
// counting from the line's start, both ways.
TEST(Positions, LongLinesOfNonAsciiText)
{
    std::string text = "x\n";
    for (int i = 0; i < 3000; ++i) text += i % 7 == 0 ? "\xF0\x9F\x98\x80" : i % 3 == 0 ? "\xC5\xBE" : "a";
    text += "\nend";
    const TTextIndex index(text);
    std::int64_t units = 0;
    for (std::size_t i = 2; i < text.size() - 4;) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : 4;
        const TPosition p = index.PositionOf(i);
        ASSERT_EQ(p.Line, 1);
        ASSERT_EQ(p.Character, units) << i;
        ASSERT_EQ(index.OffsetOf(p), i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    EXPECT_EQ(index.PositionOf(text.size()).Line, 2);
}

// Changes applied by the kept line starts give the text and the line starts a fresh index
// of the whole text gives: line breaks of every kind made, split and joined by the changes.
TEST(Documents, ManySmallChangesKeepTheLineStarts)
{
    const std::string pieces[] = {"a", "\r", "\n", "\r\n", "\xC5\xBE", "\xF0\x9F\x98\x80", "bc", ""};
    std::mt19937 random(7);
    TDocuments docs;
    std::string expected = "ab\r\ncd\re\n\xC5\xBEx\n";
    docs.Open("file:///t.cpp", 1, expected);
    for (int round = 0; round < 3000; ++round) {
        const TTextIndex index(expected);
        auto place = [&] {
            const auto line = static_cast<std::int64_t>(random() % (index.LineCount() + 1));
            return TPosition{line, static_cast<std::int64_t>(random() % 6)};
        };
        TPosition a = place(), b = place();
        std::string inserted;
        for (int k = static_cast<int>(random() % 3); k > 0; --k) inserted += pieces[random() % std::size(pieces)];
        std::size_t from = index.OffsetOf(a), to = index.OffsetOf(b);
        if (to < from) std::swap(from, to);
        expected.replace(from, to - from, inserted);
        std::vector<TChange> change{{std::make_pair(a, b), inserted}};
        ASSERT_TRUE(docs.Change("file:///t.cpp", round, change));
        const TDocument& doc = *docs.Find("file:///t.cpp");
        ASSERT_EQ(doc.Text, expected) << round;
        const TTextIndex fresh(expected);
        ASSERT_EQ(doc.LineStarts.size(), fresh.LineCount()) << round;
        for (std::size_t line = 0; line < fresh.LineCount(); ++line)
            ASSERT_EQ(doc.LineStarts[line], fresh.OffsetOf({static_cast<std::int64_t>(line), 0})) << round;
    }
}
