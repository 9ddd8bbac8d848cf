// Protocol positions of buffers and files: UTF-16 columns whatever the text's encoding, and
// incremental changes applied where the editor meant them.
#include "Documents.h"
#include "TextPositions.h"

#include <gtest/gtest.h>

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
