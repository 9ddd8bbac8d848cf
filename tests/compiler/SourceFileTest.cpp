// A source read through the file mapping gives the same text, errors and positions as the
// same bytes prepared from a string, whether the mapped bytes are used as they lie or not.
#include "TempFolder.h"

#include "vantrel/compiler/SourceText.h"

#include <gtest/gtest.h>

using namespace vantrel;

TEST(SourceFile, MappedFileReadsLikeItsBytes)
{
    vantrel::test::TTempFolder folder;
    const std::string big = "class A\r\n{\r\n\tx = 1;\r\n};\r\n" + std::string(70000, ' ') + "\r\n";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"CR LF only", "class A\r\n{\r\n\tx = 1;\r\n};\r\n"},
        {"LF only", "class A\n{\n\tx = 1;\n};\n"},
        {"mixed", "a = 1;\r\nb = 2;\nc = 3;\rd = 4;"},
        {"CR at the end", "a = 1;\r"},
        {"LF at the start", "\na = 1;"},
        {"blanks around", " \t\r\n a = 1; \r\n\x01"},
        {"zero padding", std::string("a = 1;\r\n\0\0\0", 11)},
        {"zero inside", std::string("a = 1;\0b = 2;", 13)},
        {"byte-order mark", "\xEF\xBB\xBF" "a = 1;"},
        {"empty", ""},
        {"only blanks", " \r\n\t "},
        {"larger than a page", big},
    };
    for (const auto& c : cases) {
        const std::string path = folder.Write("case.cpp", c.bytes);
        const TSourceText expected = PrepareSourceText(c.bytes);
        const TSourceText mapped = PrepareSourceFile(MapWholeFile(path));
        EXPECT_EQ(mapped.Text(), expected.Text()) << c.what;
        EXPECT_EQ(mapped.Error, expected.Error) << c.what;
        EXPECT_EQ(mapped.ErrorOffset, expected.ErrorOffset) << c.what;
        if (!expected.Text().empty()) {
            const auto cursor = static_cast<std::int32_t>(expected.Text().size());
            EXPECT_EQ(LocateInSource(mapped, cursor).Line, LocateInSource(expected, cursor).Line) << c.what;
            EXPECT_EQ(LocateInSource(mapped, cursor).Column, LocateInSource(expected, cursor).Column) << c.what;
        }
    }
}

TEST(SourceFile, FoldersAndMissingFilesAreFileErrors)
{
    vantrel::test::TTempFolder folder;
    EXPECT_THROW(MapWholeFile(folder.File("missing.cpp")), TFileError);
    EXPECT_THROW(MapWholeFile(folder.Path.string()), TFileError);
}
