// A source read through the file mapping gives the same text, errors and positions as the
// same bytes prepared from a string, whether the mapped bytes are used as they lie or not.
#include "TempFolder.h"

#include "vantrel/compiler/SourceText.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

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

// A pipe would wait for a writer and a device could give bytes without end: both are refused
// at once, by both readers, and a link does not hide what it points to.
TEST(SourceFile, PipesAndDevicesAreRefusedAtOnce)
{
    vantrel::test::TTempFolder folder;
    std::vector<std::string> paths;
#ifdef _WIN32
    paths = {"NUL"};
#else
    ASSERT_EQ(::mkfifo(folder.File("fifo.cpp").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder.Path / "zero.cpp");
    paths = {folder.File("fifo.cpp"), folder.File("zero.cpp"), "/dev/null"};
#endif
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        for (const bool map : {true, false}) {
            try {
                if (map) MapWholeFile(path);
                else ReadWholeFile(path);
                ADD_FAILURE() << "read";
            } catch (const TFileError& e) {
                EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
#ifdef _WIN32
                EXPECT_NE(e.Reason.find("a reserved device name of Windows"), std::string::npos) << e.Reason;
#else
                EXPECT_EQ(e.Reason, "not a regular file (a pipe or a device)");
#endif
            }
        }
    }
}

// An empty file costs what it holds: thousands of empty includes must not each keep a buffer.
TEST(SourceFile, AnEmptyFileKeepsNoBuffer)
{
    vantrel::test::TTempFolder folder;
    const std::string bytes = ReadWholeFile(folder.Write("empty.h", ""));
    EXPECT_TRUE(bytes.empty());
    EXPECT_LT(bytes.capacity(), 64u);
}

// The wide survey of line breaks and zero bytes against the rule, byte by byte: one lone
// LF, lone CR, CR LF pair or zero byte at every place of a text longer than a few steps.
TEST(SourceText, EveryPlaceOfALineBreakOrZeroIsFound)
{
    const auto joined = [](const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\r' || s[i] == '\n') {
                out += "\r\n";
                if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    const std::string base(100, 'a');
    for (const std::string& insert : {std::string("\n"), std::string("\r"), std::string("\r\n"), std::string("\n\r"), std::string(1, '\0')}) {
        for (std::size_t at = 0; at <= base.size(); ++at) {
            const std::string bytes = base.substr(0, at) + insert + base.substr(at);
            const TSourceText text = PrepareSourceText(bytes);
            const std::string where = "insert " + std::to_string(insert.size()) + " bytes at " + std::to_string(at);
            if (insert[0] == '\0' && at < base.size()) {
                EXPECT_EQ(text.Error, "Error on zero byte: the file is no plain text (UTF-16 or binary?)") << where;
                EXPECT_EQ(text.ErrorOffset, at) << where;
                continue;
            }
            std::string expected = insert[0] == '\0' ? base : joined(bytes);
            // leading and trailing line breaks are trimmed with the other blanks
            while (!expected.empty() && (expected.front() == '\r' || expected.front() == '\n')) expected.erase(0, 1);
            while (!expected.empty() && (expected.back() == '\r' || expected.back() == '\n')) expected.pop_back();
            EXPECT_TRUE(text.Error.empty()) << where;
            EXPECT_EQ(text.Text(), expected) << where;
        }
    }
}
