#include "TempFolder.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace vantrel;
using test::TTempFolder;

namespace {

// Records every host call as one line.
class TRecordingHost : public TConversionHost {
public:
    void RunStarted() override { Log.push_back("RunStarted"); }
    void SetStatus(std::string_view text) override
    {
        Status.assign(text);
        Log.push_back("SetStatus " + Status);
    }
    std::string GetStatus() override
    {
        Log.push_back("GetStatus");
        return Status;
    }
    void SetProgressMax(std::int32_t n) override { Log.push_back("SetProgressMax " + std::to_string(n)); }
    void SetProgress(std::int32_t n) override { Log.push_back("SetProgress " + std::to_string(n)); }
    void ProcessMessages() override { Log.push_back("ProcessMessages"); }
    void RunFinished() override { Log.push_back("RunFinished"); }
    std::vector<std::string> Log;
    std::string Status;
};

const char kWorkedExample[] = "// example\n#define MAXSPEED 100\nclass CfgTest: Default\n{\n\tname = \"Tank\";\n"
                              "\tspeed = 2.5;\n\tcrew = 3;\n\tweapons[] = {\"Gun\", 1, {2.5, \"Tank\"}};\n};\n";

} // namespace

TEST(ConversionRun, ReportsToTheHostInOrder)
{
    TTempFolder dir;
    const std::string src = dir.Write("a.cpp", "\r\n  x = 1;\r\ny = 2;\r\n\r\n");
    TConverter conv;
    TRecordingHost host;
    const TRunResult r = conv.ConvertFile(src, dir.File("a.bin"), host);
    EXPECT_TRUE(r.Compiled);
    EXPECT_THAT(host.Log, testing::ElementsAre("RunStarted", "SetStatus Conversion in progress ...", "SetProgress 0",
                                               "SetProgressMax 14", "SetProgress 1", "ProcessMessages",
                                               "SetProgress 9", "ProcessMessages", "SetStatus Done.",
                                               "SetProgress 14", "RunFinished"));
    EXPECT_EQ(conv.NameTable.size(), 0u);
    EXPECT_TRUE(conv.ConstTable.empty());
}

TEST(ConversionRun, LineBreaksAndTrimmingDoNotChangeTheBytes)
{
    TTempFolder dir;
    std::string lf = kWorkedExample;
    std::string crlf, cr;
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    TConverter conv;
    TSilentHost host;
    std::string expected;
    for (const std::string& text : {crlf, lf, cr, "\n\n   \t" + lf + "  \n\n", crlf + std::string(5, '\0')}) {
        const std::string src = dir.Write("test.cpp", text);
        ASSERT_TRUE(conv.ConvertFile(src, dir.File("test.bin"), host).Compiled);
        const std::string bytes = TTempFolder::Read(dir.File("test.bin"));
        EXPECT_EQ(bytes.size(), 126u);
        if (expected.empty()) expected = bytes;
        EXPECT_EQ(bytes, expected);
    }
    // a quoted string over two lines holds CR LF whatever the file used
    for (const std::string text : {"s = \"a\nb\";", "s = \"a\r\nb\";", "s = \"a\rb\";"}) {
        const std::string src = dir.Write("s.cpp", text);
        ASSERT_TRUE(conv.ConvertFile(src, dir.File("s.bin"), host).Compiled);
        EXPECT_NE(TTempFolder::Read(dir.File("s.bin")).find("a\r\nb"), std::string::npos) << text;
    }
}

TEST(ConversionRun, ErrorPositionPointsIntoTheOriginalFile)
{
    TTempFolder dir;
    const struct {
        const char* text;
        std::int32_t line, column;
    } cases[] = {
        {"x = 1;\ny = 1e5;", 2, 5},
        {"\n\n   class A;", 3, 11},
        {"   bad", 1, 7},
        {"a = 1;\r\rb = ?;\nc", 4, 2},
        {"x = 1;\n\rz", 3, 2},
    };
    TConverter conv;
    TSilentHost host;
    for (const auto& c : cases) {
        const std::string src = dir.Write("e.cpp", c.text);
        const TRunResult r = conv.ConvertFile(src, dir.File("e.bin"), host);
        EXPECT_FALSE(r.Compiled) << c.text;
        EXPECT_EQ(r.ErrorPlace.InSource.Line, c.line) << c.text;
        EXPECT_EQ(r.ErrorPlace.InSource.Column, c.column) << c.text;
    }
    const std::string bom = dir.Write("b.cpp", "\n  \xEF\xBB\xBF" "class A {};");
    const TRunResult b = conv.ConvertFile(bom, dir.File("b.bin"), host);
    EXPECT_FALSE(b.Compiled);
    EXPECT_EQ(b.ErrorPlace.InSource.Line, 2);
    EXPECT_EQ(b.ErrorPlace.InSource.Column, 3);
    EXPECT_EQ(host.GetStatus(), "Error on byte-order mark: save the file without it");
    const std::string bin = dir.Write("z.cpp", std::string("x = 1;\n\0y", 9));
    const TRunResult r = conv.ConvertFile(bin, dir.File("z.bin"), host);
    EXPECT_FALSE(r.Compiled);
    EXPECT_EQ(r.ErrorPlace.InSource.Line, 2);
    EXPECT_EQ(r.ErrorPlace.InSource.Column, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("z.bin")));
}

TEST(ConversionRun, AFailedRunLeavesTheOldTarget)
{
    TTempFolder dir;
    const std::string target = dir.Write("a.bin", "old bytes");
    TConverter conv;
    TRecordingHost host;
    for (const std::string& text : {std::string("x = ;; y"), std::string("a[] = {1, 2"), std::string("x=1\0\1", 5)}) {
        const std::string src = dir.Write("a.cpp", text);
        EXPECT_FALSE(conv.ConvertFile(src, target, host).Compiled);
        EXPECT_EQ(host.Status.rfind("Error on ", 0), 0u);
        EXPECT_EQ(TTempFolder::Read(target), "old bytes");
        EXPECT_EQ(host.Log.back(), "RunFinished");
    }
    EXPECT_EQ(dir.Count(), 2u);

    // compiling only writes nothing either
    const std::string src = dir.Write("a.cpp", "x = 1;");
    EXPECT_TRUE(conv.ConvertFile(src, target, host, {.Write = false}).Compiled);
    EXPECT_EQ(TTempFolder::Read(target), "old bytes");
}

TEST(ConversionRun, FileFailuresAreThrownAfterTheClosingSteps)
{
    TTempFolder dir;
    TConverter conv;
    TRecordingHost host;
    const std::string src = dir.Write("a.cpp", "x = 1;");

    try {
        conv.ConvertFile(dir.File("missing.cpp"), dir.File("missing.bin"), host);
        FAIL() << "no error";
    } catch (const TFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.File("missing.cpp"));
        EXPECT_FALSE(e.Reason.empty());
    }
    EXPECT_EQ(host.Status, kStatusInProgress);
    EXPECT_EQ(host.Log.back(), "RunFinished");

    std::filesystem::create_directory(dir.File("folder.bin"));
    EXPECT_THROW(conv.ConvertFile(src, dir.File("folder.bin"), host), TFileError);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.bin")));
    EXPECT_THROW(conv.ConvertFile(src, dir.File("no/such/folder/a.bin"), host), TFileError);

    // a read-only target stays as it was, even for a user the system would let write
    const std::string readOnly = dir.Write("ro.bin", "keep");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    try {
        conv.ConvertFile(src, readOnly, host);
        FAIL() << "no error";
    } catch (const TFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + readOnly);
    }
    EXPECT_EQ(TTempFolder::Read(readOnly), "keep");
    EXPECT_EQ(host.Status, kStatusInProgress);
    EXPECT_EQ(dir.Count(), 3u);  // a.cpp, folder.bin, ro.bin: no temporary file left
}

TEST(ConversionRun, TwoRunsGiveIdenticalFilesAndReplaceTheTarget)
{
    TTempFolder dir;
    const std::string src = dir.Write("Test.cpp", kWorkedExample);
    const std::string target = dir.Write("Test.bin", "an older, longer file than the new one will be ..........."
                                                     "....................................................................");
    TConverter conv;
    TSilentHost host;
    ASSERT_TRUE(conv.ConvertFile(src, target, host).Compiled);
    const std::string first = TTempFolder::Read(target);
    ASSERT_TRUE(conv.ConvertFile(src, target, host).Compiled);
    EXPECT_EQ(TTempFolder::Read(target), first);
    EXPECT_EQ(first.size(), 126u);
    EXPECT_EQ(first.substr(9, 8), "Test.bin");
    EXPECT_EQ(dir.Count(), 2u);
}
