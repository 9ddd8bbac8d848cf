// The vantrelc program as its users meet it: arguments, output lines, exit status, files.
#include "CliFolder.h"

#include "vantrel/Version.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// test.bin of the worked example, with the root name cut out: the bytes before it and after.
const std::string kExampleHead("\x00\x72\x61\x50\x04\x00\x00\x00\x00", 9);
const char kExampleTailBytes[] =
    "\x00\x00"                                  // two zero bytes
    "\x01"                                      // root entry count
    "\x00" "\x01" "CfgTest\x00" "Default\x00"   // class, name ref 1, base
    "\x04"                                      // entry count
    "\x01\x00" "\x02" "name\x00" "\x03" "Tank\x00"
    "\x01\x01" "\x04" "speed\x00" "\x00\x00\x20\x40"
    "\x01\x02" "\x05" "crew\x00" "\x03\x00\x00\x00"
    "\x02" "\x06" "weapons\x00" "\x03"
    "\x00" "\x07" "Gun\x00"
    "\x02" "\x01\x00\x00\x00"
    "\x03" "\x02" "\x01" "\x00\x00\x20\x40" "\x00" "\x03"
    "\x01\x00\x00\x00"                          // constant count
    "MAXSPEED\x00" "\x64\x00\x00\x00";
const std::string kExampleTail(kExampleTailBytes, sizeof kExampleTailBytes - 1);

std::string ExampleBin(const std::string& rootName)
{
    return kExampleHead + rootName + kExampleTail;
}

// A source with one error: no "=" after the property name, at line 3 column 8.
const std::string kBadSource = "class CfgTest\r\n{\r\n\tspeed 1;\r\n};\r\n";
const std::string kBadStatus = "Error on property speed - CfgTest";
const std::string kBadError = kBadStatus + ": '=' expected after speed";
const std::string kGoodSource = "class A\r\n{\r\n\tx = 1;\r\n};\r\n";

class VantrelcTest : public TCliFolder {
protected:
    void WriteExample(const std::string& relative) const
    {
        std::ifstream in(HostPath(VANTREL_EXAMPLES) / "test.cpp", std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(text.empty());
        Write(relative, text);
    }
};

// ---- converting --------------------------------------------------------------------------

TEST_F(VantrelcTest, WorkedExampleGivesDoneAndTheExactBytes)
{
    WriteExample("cfg/test.cpp");
    TProcessResult r = Run({"cfg/test.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "cfg/test.cpp: Done.\n");
    EXPECT_EQ(r.Err, ""); // no progress display into a pipe
    std::string bin = Read("cfg/test.bin");
    EXPECT_EQ(bin.size(), 126u);
    EXPECT_EQ(bin, ExampleBin("test.bin"));
}

TEST_F(VantrelcTest, SourceErrorGivesLineColumnAndStatusAndKeepsTheOldTarget)
{
    Write("cfg/Test.cpp", kBadSource);
    Write("cfg/Test.bin", "old target");
    TProcessResult r = Run({"cfg/Test.cpp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "cfg/Test.cpp: failed\n");
    EXPECT_EQ(r.Err, "cfg/Test.cpp:3:8: error: " + kBadError + "\n");
    EXPECT_EQ(Read("cfg/Test.bin"), "old target");
}

// The position is that of the original file, whatever its line ends and leading blanks.
TEST_F(VantrelcTest, ErrorPositionCountsInTheOriginalFile)
{
    struct Case {
        std::string file, text, position, status;
    };
    const std::string top = "Error on property speed: '=' expected after speed";
    const std::vector<Case> cases = {
        {"crlf.cpp", kBadSource, "3:8", kBadError},
        {"lf.cpp", "class CfgTest\n{\n\tspeed 1;\n};\n", "3:8", kBadError},
        {"cr.cpp", "class CfgTest\r{\r\tspeed 1;\r};\r", "3:8", kBadError},
        {"blanklines.cpp", "\r\n\r\n  \t\r\n" + kBadSource, "6:8", kBadError},
        {"blanklines-lf.cpp", "\n\n\nclass CfgTest\n{\n\tspeed 1;\n};", "6:8", kBadError},
        {"indented.cpp", "   speed 1;", "1:10", top},
        {"indented-tab.cpp", "\t \tspeed 1;\n", "1:10", top},
        {"second-line.cpp", "  x = 1;\n  speed 1;\n", "2:9", top},
    };
    std::vector<std::string> args = {"--check"};
    std::string expected, failed;
    for (const Case& c : cases) {
        Write(c.file, c.text);
        args.push_back(c.file);
        expected += c.file + ":" + c.position + ": error: " + c.status + "\n";
        failed += c.file + ": failed\n";
    }
    TProcessResult r = Run(args);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, expected);
    EXPECT_EQ(r.Out, failed + "8 sources: 0 checked, 8 failed\n");
}

TEST_F(VantrelcTest, CheckCompilesButWritesNothing)
{
    WriteExample("test.cpp");
    Write("bad.cpp", kBadSource);
    TProcessResult r = Run({"--check", "test.cpp", "bad.cpp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "test.cpp: Done.\nbad.cpp: failed\n2 sources: 1 checked, 1 failed\n");
    EXPECT_EQ(r.Err, "bad.cpp:3:8: error: " + kBadError + "\n");
    EXPECT_FALSE(Exists("test.bin"));
    EXPECT_FALSE(Exists("bad.bin"));
}

TEST_F(VantrelcTest, OutputFileGivesTheRootName)
{
    WriteExample("cfg/test.cpp");
    fs::create_directories(Path("out"));
    TProcessResult r = Run({"-o", "out/Other.BIN", "cfg/test.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "cfg/test.cpp: Done.\n");
    EXPECT_EQ(Read("out/Other.BIN"), ExampleBin("Other.BIN"));
    EXPECT_FALSE(Exists("cfg/test.bin"));
}

TEST_F(VantrelcTest, OutputOntoTheSourceIsRefused)
{
    Write("a.cpp", kGoodSource);
    TProcessResult r = Run({"-o", "a.cpp", "a.cpp"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_THAT(r.Err, StartsWith("a.cpp: "));
    EXPECT_EQ(Read("a.cpp"), kGoodSource);
}

TEST_F(VantrelcTest, FolderStandsForEverySourceBelowItInSortedOrder)
{
    Write("tree/sub/deeper/c.Cpp", kGoodSource);
    Write("tree/sub/B.CPP", kGoodSource);
    Write("tree/a.cpp", kGoodSource);
    Write("tree/notes.txt", "not a source");
    Write("tree/sub/d.cpp.txt", "not a source");
    TProcessResult r = Run({"tree"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "tree" + kSep + "a.cpp: Done.\n" +                            //
                         "tree" + kSep + "sub" + kSep + "B.CPP: Done.\n" +         //
                         "tree" + kSep + "sub" + kSep + "deeper" + kSep + "c.Cpp: Done.\n" + "3 sources: 3 converted\n");
    EXPECT_TRUE(Exists("tree/a.bin"));
    EXPECT_TRUE(Exists("tree/sub/B.bin"));
    EXPECT_THAT(Read("tree/sub/deeper/c.bin"), HasSubstr(std::string("c.bin\0\0", 7)));
    EXPECT_FALSE(Exists("tree/notes.bin"));
    EXPECT_FALSE(Exists("tree/sub/d.cpp.bin"));
}

// Names in any script, on the command line and below a folder, reach the converter whole and
// are printed as they are (UTF-8); on Windows through the wide command line and file functions.
TEST_F(VantrelcTest, NamesInAnyScript)
{
    const std::string czech = "P\xC5\x99\xC3\xAD" "davek", russian = "\xD0\x94\xD0\xBE\xD0\xBF",
                      chinese = "\xE9\x99\x84\xE5\x8A\xA0", greek = "\xCE\xB4\xCE\xBF\xCE\xBA";
    Write(czech + "/config.cpp", kGoodSource);
    Write(russian + "/" + greek + ".cpp", kBadSource);
    Write(chinese + "/" + chinese + ".cpp", kGoodSource);
    Write(greek + "/common.h", "x = 1;");
    Write(czech + "/inc.cpp", "#include \"\\common.h\"\r\n");
    TProcessResult r = Run({czech + "/config.cpp", russian, chinese + kSep + chinese + ".cpp", czech + "/missing.cpp"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, czech + "/config.cpp: Done.\n" + russian + kSep + greek + ".cpp: failed\n" + chinese + kSep + chinese +
                         ".cpp: Done.\n" + czech + "/missing.cpp: failed\n4 sources: 2 converted, 2 failed\n");
    EXPECT_THAT(r.Err, StartsWith(russian + kSep + greek + ".cpp:3:8: error: " + kBadError + "\n" + czech +
                                  "/missing.cpp: error: "));
    EXPECT_EQ(Read(czech + "/config.bin"), Read(chinese + "/" + chinese + ".bin").replace(9, chinese.size() + 4, "config.bin"));
    EXPECT_FALSE(Exists(russian + "/" + greek + ".bin"));

    r = Run({"-I", greek, "-o", greek + "/" + chinese + ".bin", czech + "/inc.cpp"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, czech + "/inc.cpp: Done.\n");
    r = Run({"-d", greek + "/" + chinese + ".bin"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_THAT(Read(greek + "/" + chinese + ".cpp"), HasSubstr("x = 1;"));
}

TEST_F(VantrelcTest, ParallelJobsKeepTheLinesInInputOrder)
{
    std::string expected, errors;
    for (int i = 0; i < 24; ++i) {
        std::string name = (i < 10 ? "f0" : "f") + std::to_string(i);
        bool bad = i % 5 == 3;
        // Sizes differ so that the workers finish out of order.
        std::string text = bad ? kBadSource : kGoodSource;
        for (int k = 0; k < (23 - i) * 200; ++k)
            text.append("x").append(std::to_string(k)).append(" = 0;\r\n");
        Write("many/" + name + ".cpp", text);
        expected += "many" + kSep + name + ".cpp" + (bad ? ": failed\n" : ": Done.\n");
        if (bad) errors += "many" + kSep + name + ".cpp:3:8: error: " + kBadError + "\n";
    }
    expected += "24 sources: 19 converted, 5 failed\n";
    // the largest count taken is held to what the machine gives
    for (const char* jobs : {"4", "1", "4294967295"}) {
        TProcessResult r = Run({"-j", jobs, "many"});
        EXPECT_EQ(r.ExitCode, 1) << "-j " << jobs;
        EXPECT_EQ(r.Out, expected) << "-j " << jobs;
        EXPECT_EQ(r.Err, errors) << "-j " << jobs;
    }
    EXPECT_THAT(Read("many/f00.bin"), HasSubstr(std::string("f00.bin\0\0", 9)));
    EXPECT_TRUE(Exists("many/f22.bin"));
    EXPECT_FALSE(Exists("many/f03.bin"));
}

// A source of a few MB goes to several threads; the file and the messages are those of one,
// read plainly or as the game reads, with an error or without.
TEST_F(VantrelcTest, LargeSourceOnSeveralThreadsGivesTheSameFileAndMessages)
{
    std::string text = "// a large source\r\n#define SIDE 1\r\n";
    for (int c = 0; c < 600; ++c) {
        text += "class C" + std::to_string(c) + "\r\n{\r\n";
        for (int k = 0; k < 200; ++k)
            text += "\tvalue" + std::to_string(k) + " = \"text " + std::to_string(k % 37) + "\";\r\n";
        text += "};\r\n";
    }
    ASSERT_GT(text.size(), std::size_t{2} << 20);  // the parallel compile takes 2 MB and more
    Write("big/good.cpp", text);
    for (const char* folder : {"one", "many", "default"})
        std::filesystem::create_directories(Path(folder));
    Write("big/bad.cpp", text + "class Late\r\n{\r\n\tspeed 1;\r\n};\r\n");
    for (const std::string& source : {std::string("big/good.cpp"), std::string("big/bad.cpp")}) {
        for (const std::vector<std::string>& mode : {std::vector<std::string>{}, {"--plain"}}) {
            std::vector<std::string> one = mode, many = mode;
            one.insert(one.end(), {"--threads", "1", "-o", "one/x.bin", source});
            many.insert(many.end(), {"--threads=4", "-o", "many/x.bin", source});
            const TProcessResult a = Run(one), b = Run(many);
            EXPECT_EQ(a.ExitCode, b.ExitCode) << source;
            EXPECT_EQ(a.Err, b.Err) << source;
            EXPECT_EQ(Exists("one/x.bin"), Exists("many/x.bin")) << source;
            EXPECT_TRUE(Read("one/x.bin") == Read("many/x.bin")) << source;
        }
    }
    const TProcessResult byDefault = Run({"-o", "default/x.bin", "big/good.cpp"});
    EXPECT_EQ(byDefault.ExitCode, 0) << byDefault.Err;
    EXPECT_TRUE(Read("default/x.bin") == Read("one/x.bin"));
}

#ifndef _WIN32
// a.CPP and a.cpp both write a.bin: whichever ran last would win without a word. Neither is
// converted, each names the other; one source given twice is no collision.
TEST_F(VantrelcTest, SourcesSharingATargetAreRefused)
{
    Write("same/a.CPP", "first = 1;\r\n");
    Write("same/a.cpp", "second = 2;\r\n");
    Write("same/b.cpp", "third = 3;\r\n");
    TProcessResult r = Run({"-j", "8", "same", "same/b.cpp"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, "same/a.CPP: failed\nsame/a.cpp: failed\nsame/b.cpp: Done.\nsame/b.cpp: Done.\n"
                     "4 sources: 2 converted, 2 failed\n");
    EXPECT_EQ(r.Err, "same/a.CPP: error: writes same/a.bin, as same/a.cpp does; neither is converted\n"
                     "same/a.cpp: error: writes same/a.bin, as same/a.CPP does; neither is converted\n");
    EXPECT_FALSE(Exists("same/a.bin"));
    EXPECT_THAT(Read("same/b.bin"), HasSubstr("third"));
}
#endif

TEST_F(VantrelcTest, QuietPrintsOnlyErrors)
{
    Write("good.cpp", kGoodSource);
    Write("bad.cpp", kBadSource);
    TProcessResult r = Run({"-q", "good.cpp", "bad.cpp", "missing.cpp"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_THAT(r.Err, StartsWith("bad.cpp:3:8: error: " + kBadError + "\nmissing.cpp: error: "));
    EXPECT_TRUE(Exists("good.bin"));
}

TEST_F(VantrelcTest, DoubleDashEndsTheOptions)
{
    Write("-q.cpp", kGoodSource);
    TProcessResult r = Run({"--", "-q.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "-q.cpp: Done.\n");
}

TEST_F(VantrelcTest, HelpAndVersion)
{
#ifdef _WIN32
    const std::vector<std::string> helpSwitches = {"--help", "-h", "/?"};
#else
    const std::vector<std::string> helpSwitches = {"--help", "-h"};
#endif
    for (const std::string& asked : helpSwitches) {
        TProcessResult help = Run({"a.cpp", asked});
        EXPECT_EQ(help.ExitCode, 0) << asked;
        EXPECT_THAT(help.Out, StartsWith("Usage: vantrelc [options] PATH...\n")) << asked;
        EXPECT_EQ(help.Err, "") << asked;
    }
    TProcessResult path = Run({"--", "/?"});  // after "--" a path like any other
    EXPECT_EQ(path.ExitCode, 2);
    EXPECT_THAT(path.Err, StartsWith("/?: "));
    TProcessResult version = Run({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, std::string("vantrelc ") + vantrel::kVersion + "\n");
}

// ---- usage and file errors ---------------------------------------------------------------

TEST_F(VantrelcTest, UsageErrorsExitWithTwoAndConvertNothing)
{
    Write("a.cpp", kGoodSource);
    Write("b.cpp", kGoodSource);
    Write("old.bin", "text");
    Write("tree/c.cpp", kGoodSource);
    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string out{};  // a path that cannot be converted has its outcome line
    };
    const std::vector<Case> cases = {
        {{}, "vantrelc: error: no source given"},
        {{"--bogus", "a.cpp"}, "vantrelc: error: unknown option --bogus"},
        {{"a.cpp", "-x"}, "unknown option -x"},
        {{"a.cpp", "-j"}, "option -j needs a number"},
        {{"-j", "0", "a.cpp"}, "option -j needs a number"},
        {{"-j", "2x", "a.cpp"}, "option -j needs a number"},
        {{"--threads", "0", "a.cpp"}, "option --threads needs a number"},
        {{"--threads=", "a.cpp"}, "option --threads needs a number"},
        {{"a.cpp", "--threads"}, "option --threads needs a number"},
        {{"-j", "99999999999", "a.cpp"}, "vantrelc: error: option -j: 99999999999 is too large (at most 4294967295)\n"},
        {{"-j4294967296", "a.cpp"}, "option -j: 4294967296 is too large (at most 4294967295)"},
        {{"--threads", "99999999999", "a.cpp"}, "option --threads: 99999999999 is too large (at most 4294967295)"},
        {{"--threads=99999999999", "a.cpp"}, "option --threads: 99999999999 is too large"},
        {{"-j", "99999999999x", "a.cpp"}, "option -j needs a number of at least 1"},
        {{"a.cpp", "-o"}, "option -o needs a file name"},
        {{"-D", "=1", "a.cpp"}, "option -D needs NAME[=TEXT], NAME made of letters, digits and _"},
        {{"-D2X", "a.cpp"}, "option -D needs NAME[=TEXT]"},
        {{"-o", "x.bin", "a.cpp", "b.cpp"}, "option -o takes a single source"},
        {{"--color=sometimes", "a.cpp"}, "option --color takes auto, always or never"},
        {{"missing.cpp"}, "missing.cpp: error: ", "missing.cpp: failed\n"},
        {{"old.bin"}, "old.bin: error: its binarized config would replace the file itself", "old.bin: failed\n"},
        {{"-o", "x.bin", "tree"}, "tree: error: is a folder", "tree: failed\n"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += " " + a;
        TProcessResult r = Run(c.args);
        EXPECT_EQ(r.ExitCode, 2) << shown;
        EXPECT_THAT(r.Err, HasSubstr(c.message)) << shown;
        EXPECT_EQ(r.Out, c.out) << shown;
    }
    EXPECT_FALSE(Exists("a.bin"));
    EXPECT_FALSE(Exists("b.bin"));
    EXPECT_FALSE(Exists("x.bin"));
    EXPECT_FALSE(Exists("tree/c.bin"));
}

TEST_F(VantrelcTest, FailureDoesNotStopTheOtherSourcesAndTheWorstStatusWins)
{
    Write("good.cpp", kGoodSource);
    Write("bad.cpp", kBadSource);
    TProcessResult r = Run({"missing.cpp", "bad.cpp", "good.cpp"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, "missing.cpp: failed\nbad.cpp: failed\ngood.cpp: Done.\n3 sources: 1 converted, 2 failed\n");
    EXPECT_THAT(r.Err, StartsWith("missing.cpp: error: "));
    EXPECT_THAT(r.Err, ::testing::EndsWith("\nbad.cpp:3:8: error: " + kBadError + "\n"));
    EXPECT_GT(r.Err.size(), std::string("missing.cpp: error: \n").size()); // the system's reason
    EXPECT_TRUE(Exists("good.bin"));
}

TEST_F(VantrelcTest, UnreadableSourceIsAFileErrorWithTheReason)
{
    Write("locked.cpp", kGoodSource);
#ifdef _WIN32
    // Held open by another process without sharing: Windows refuses to open it again.
    HANDLE lock = CreateFileA(Path("locked.cpp").string().c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    TProcessResult r = Run({"locked.cpp"});
    CloseHandle(lock);
#else
    ASSERT_EQ(chmod(Path("locked.cpp").c_str(), 0), 0);
    TProcessResult r = Run({"locked.cpp"}, true);
#endif
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, "locked.cpp: failed\n");
    const std::string head = "locked.cpp: error: Cannot open file locked.cpp: ";
    EXPECT_THAT(r.Err, StartsWith(head));
    EXPECT_GT(r.Err.size(), head.size() + 1); // the system's reason follows
#ifndef _WIN32
    EXPECT_THAT(r.Err, HasSubstr("ermission denied"));
#endif
    EXPECT_FALSE(Exists("locked.bin"));
}

TEST_F(VantrelcTest, TargetThatIsAFolderIsAFileError)
{
    WriteExample("cfg/test.cpp");
    fs::create_directories(Path("cfg/test.bin"));
    TProcessResult r = Run({"cfg/test.cpp"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_EQ(r.Out, "cfg/test.cpp: failed\n");
    EXPECT_THAT(r.Err, StartsWith("cfg/test.cpp: error: Cannot create file "));
    EXPECT_TRUE(fs::is_directory(Path("cfg/test.bin")));
    EXPECT_TRUE(fs::is_empty(Path("cfg/test.bin")));
}

} // namespace
