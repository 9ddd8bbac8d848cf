// Paths are UTF-8 inside: files in folders named in any script are read, saved and told
// by their names, on Windows through the wide file functions.
#include "TempFolder.h"
#include "TestSupport.h"

#include "vantrel/support/FileIO.h"
#include "vantrel/support/FsPath.h"
#include "vantrel/support/Paths.h"
#include "vantrel/support/Utf8.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace vantrel;
using test::TTempFolder;

namespace {

// Folder names in three scripts, and a file name in a fourth.
// (the hex escapes end before "davek" so that its letters are no digits of the escape)
constexpr char kCzech[] = "P\xC5\x99\xC3\xAD"
                          "davek";
const char* const kFolders[] = {kCzech, "\xD0\x94\xD0\xBE\xD0\xBF\xD0\xBE\xD0\xBB\xD0\xBD\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5",
                                "\xE9\x99\x84\xE5\x8A\xA0"};
const std::string kFileName = "\xCE\xB4\xCE\xBF\xCE\xBA\xCE\xB9\xCE\xBC\xCE\xAE.cpp";  // Greek

} // namespace

TEST(Utf8, SequenceLengths)
{
    const struct {
        std::string bytes;
        std::size_t length;
    } cases[] = {
        {"a", 1},
        {"\xC3\xA9", 2},             // e acute
        {"\xE2\x82\xAC", 3},         // euro sign
        {"\xF0\x9D\x84\x9E", 4},     // beyond the first plane
        {"\xF4\x8F\xBF\xBF", 4},     // the last code point
        {"\xED\xA0\x80", 3},         // a lone surrogate, as Windows names may hold one
        {"\xC0\xAF", 0},             // overlong forms
        {"\xE0\x80\xAF", 0},
        {"\xF0\x80\x80\xAF", 0},
        {"\xF4\x90\x80\x80", 0},     // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0},
        {"\x80", 0},                 // a continuation byte alone
        {"\xE2\x82", 0},             // cut short
        {"\xC3" "A", 0},
        {"\xE9t\xE9", 0},            // Latin-1 / Windows-1252 text
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8SequenceAt(c.bytes, 0), c.length) << ::testing::PrintToString(c.bytes);
}

#ifdef _WIN32
TEST(Utf8, WideFormsGoBackAndForthUnchanged)
{
    for (const std::wstring& wide : {std::wstring(L"P\u0159\u00EDdavek"), std::wstring(L"\u9644\u52A0\\\U0001D11E.cpp"),
                                     std::wstring(L"a\xD800" L"b"), std::wstring(L"\xDC00"), std::wstring()}) {
        const std::string utf8 = Utf8FromWide(wide);
        EXPECT_EQ(WidenUtf8(utf8), wide);
    }
    EXPECT_EQ(Utf8FromWide(L"P\u0159\u00EDdavek"), kFolders[0]);
    EXPECT_EQ(Utf8FromWide(L"\U0001D11E"), "\xF0\x9D\x84\x9E");
}

// Bytes that are no UTF-8 are read as the system's narrow functions read them.
TEST(Utf8, BytesThatAreNoUtf8AreReadInTheAnsiCodePage)
{
    if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is not 1252";
    EXPECT_EQ(WidenUtf8("\xE9t\xE9 \xC3\xA9"), L"\u00E9t\u00E9 \u00E9");
    EXPECT_EQ(WidenUtf8("Veh\xED" "culos\\a.hpp"), L"Veh\u00EDculos\\a.hpp");
}
#endif

TEST(Utf8Paths, FilesInFoldersNamedInAnyScriptAreReadAndSaved)
{
    TTempFolder dir;
    for (const char* folder : kFolders) {
        std::filesystem::create_directory(dir.Path / PathFromUtf8(folder));
        const std::string source = dir.Write(std::string(folder) + "/" + kFileName, "x = 1;");
        EXPECT_EQ(ReadWholeFile(source), "x = 1;");
        EXPECT_EQ(MapWholeFile(source).View(), "x = 1;");
        const std::string target = dir.File(std::string(folder) + "/out.bin");
        const unsigned char bytes[] = {1, 2, 3};
        SaveReplacing(target, bytes);
        SaveReplacing(target, bytes);  // over the file it wrote
        EXPECT_EQ(TTempFolder::Read(target), "\x01\x02\x03");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path / PathFromUtf8(folder)), {}), 2);
    }
}

TEST(Utf8Paths, AConversionWritesBesideTheSourceAndErrorsNameIt)
{
    TTempFolder dir;
    const std::string folder = kFolders[2];
    std::filesystem::create_directory(dir.Path / PathFromUtf8(folder));
    const std::string source = dir.Write(folder + "/" + kFileName, "class A { x = 1; };");
    TConverter conv;
    TSilentHost host;
    const std::string target = TargetPathFor(source);
    conv.ConvertFile(source, target, host);
    EXPECT_EQ(host.GetStatus(), "Done.");
    EXPECT_EQ(TTempFolder::Read(target).substr(0, 4), std::string("\0raP", 4));

    const std::string missing = dir.File(folder + "/missing.cpp");
    try {
        (void)ReadWholeFile(missing);
        ADD_FAILURE() << "read a file that is not there";
    } catch (const TFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
        EXPECT_EQ(e.Path, missing);
        EXPECT_FALSE(e.Reason.empty());
    }
}

TEST(Utf8Paths, OneKeyPerFile)
{
    TTempFolder dir;
    const std::string folder = kFolders[0];
    std::filesystem::create_directory(dir.Path / PathFromUtf8(folder));
    const std::string file = dir.Write(folder + "/" + kFileName, "");
    EXPECT_EQ(FilePathKey(dir.File(folder + "/../" + folder + "/" + kFileName)), FilePathKey(file));
    EXPECT_NE(FilePathKey(dir.File(folder + "/other.cpp")), FilePathKey(file));
#ifdef _WIN32
    // the file systems of Windows ignore letter case, beyond ASCII too
    EXPECT_EQ(FilePathKey(dir.File("P\xC5\x98\xC3\x8D" "DAVEK/" + kFileName)), FilePathKey(file));
#endif
}
