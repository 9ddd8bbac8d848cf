// vantrelc and lenient reading: warning lines on standard error, the options that turn
// them off or into errors, and --plain.
#include "CliFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// One value of several words, one integer beyond 32 bits, one stray ";".
const std::string kLenientSource = "class A\r\n{\r\n\tname = Big Gun;\r\n\tspeed = 10000000000;\r\n};;\r\n";
const std::string kLenientWarnings = "a.cpp:3:9: warning: read \"Big Gun\" as one string [-Wunquoted-text]\n"
                                     "a.cpp:4:10: warning: read 10000000000 as the float 1e+10 [-Wloose-number]\n"
                                     "a.cpp:5:3: warning: skipped a stray \";\" [-Wstray-semicolon]\n";

class VantrelcLenientTest : public TCliFolder {};

} // namespace

TEST_F(VantrelcLenientTest, LenientByDefaultWithAWarningPerReading)
{
    Write("a.cpp", kLenientSource);
    const TProcessResult r = Run({"a.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "a.cpp: Done, 3 warnings.\n");
    EXPECT_EQ(r.Err, kLenientWarnings);
    EXPECT_TRUE(Exists("a.bin"));
}

TEST_F(VantrelcLenientTest, PlainReadsAsTheWindowDoes)
{
    Write("a.cpp", kLenientSource);
    const TProcessResult r = Run({"--plain", "a.cpp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "a.cpp: failed\n");
    EXPECT_EQ(r.Err, "a.cpp:3:16: error: Error on property Gun - A: '=' expected after Gun: a value of several words is "
                     "written in quotes\n");
    EXPECT_FALSE(Exists("a.bin"));
}

TEST_F(VantrelcLenientTest, WarningsAsErrorsFailAndWriteNothing)
{
    Write("a.cpp", kLenientSource);
    Write("good.cpp", "x = 1;");
    const TProcessResult r = Run({"--warnings-as-errors", "a.cpp", "good.cpp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "a.cpp: failed\ngood.cpp: Done.\n2 sources: 1 converted, 1 failed\n");
    EXPECT_EQ(r.Err, "a.cpp:3:9: error: read \"Big Gun\" as one string [-Werror=unquoted-text]\n"
                     "a.cpp:4:10: error: read 10000000000 as the float 1e+10 [-Werror=loose-number]\n"
                     "a.cpp:5:3: error: skipped a stray \";\" [-Werror=stray-semicolon]\n"
                     "a.cpp:3:9: error: Error on warnings: 3 warnings taken as errors: the first is here\n");
    EXPECT_FALSE(Exists("a.bin"));
    EXPECT_TRUE(Exists("good.bin"));
}

TEST_F(VantrelcLenientTest, NoWarningsHidesThemAndQuietShowsThem)
{
    Write("a.cpp", kLenientSource);
    TProcessResult r = Run({"--no-warnings", "a.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "a.cpp: Done.\n");
    EXPECT_EQ(r.Err, "");
    r = Run({"-q", "a.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, kLenientWarnings);
    // no warnings: nothing for -Werror to count
    r = Run({"--no-warnings", "-Werror", "a.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Err, "");
}

TEST_F(VantrelcLenientTest, AfterAHundredWarningsOneLineCountsTheRest)
{
    Write("a.cpp", "x = 1" + std::string(106, ';'));
    const TProcessResult r = Run({"a.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = r.Err.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(r.Err.substr(start, end - start));
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines[0], "a.cpp:1:7: warning: skipped a stray \";\" [-Wstray-semicolon]");
    EXPECT_EQ(lines[99], "a.cpp:1:106: warning: skipped a stray \";\" [-Wstray-semicolon]");
    EXPECT_EQ(lines[100], "a.cpp: note: 5 more warnings not shown");
    EXPECT_EQ(lines[101], "a.cpp: note: 105 warnings: stray-semicolon 105 (-Wno-NAME silences a kind)");
    EXPECT_EQ(r.Out, "a.cpp: Done, 105 warnings.\n");
}

// A mission file's dialog values: expressions of numbers have their own kind, and past ten
// warnings a last line sums them by kind, the most frequent first.
TEST_F(VantrelcLenientTest, ManyWarningsEndWithALineByKind)
{
    std::string dialog = "#define GAP 0.01\r\nclass RscText\r\n{\r\n";
    for (int i = 0; i < 8; ++i) dialog += "\tx" + std::to_string(i) + " = 0.5+" + std::to_string(i) + "*0.048;\r\n";
    dialog += "\tw = (1 - 2*GAP) / 3;\r\n\th = 6G30;\r\n\tf = 1e3;\r\n\tsize = \"0.02\";;\r\n};\r\n";
    Write("dialog.cpp", dialog);
    TProcessResult r = Run({"-q", "dialog.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_THAT(r.Err, StartsWith("dialog.cpp:4:7: warning: read 0.5+0*0.048 as a string (an expression: the game works "
                                  "it out where it reads a number) [-Wexpression]\n"));
    EXPECT_THAT(r.Err, HasSubstr("dialog.cpp:12:6: warning: read \"(1 - 2*0.01) / 3\" as a string (an expression: the "
                                 "game works it out where it reads a number) [-Wexpression]\n"));
    EXPECT_THAT(r.Err, EndsWith("dialog.cpp: note: 12 warnings: expression 9, loose-number 2, stray-semicolon 1 "
                                "(-Wno-NAME silences a kind)\n"));
    // a kind silenced: ten warnings or fewer have no such line
    r = Run({"-q", "-Wno-expression", "dialog.cpp"});
    EXPECT_EQ(r.Err, "dialog.cpp:13:6: warning: read 6G30 as a string [-Wloose-number]\n"
                     "dialog.cpp:14:6: warning: read 1e3 as a float [-Wloose-number]\n"
                     "dialog.cpp:15:16: warning: skipped a stray \";\" [-Wstray-semicolon]\n");
    // the bytes are those of the expressions as strings, whatever is reported
    const std::string bytes = Read("dialog.bin");
    EXPECT_NE(bytes.find("0.5+7*0.048"), std::string::npos);
    Run({"-q", "--no-warnings", "dialog.cpp"});
    EXPECT_EQ(Read("dialog.bin"), bytes);
}

TEST_F(VantrelcLenientTest, WarningsStayWithTheirSourceInInputOrder)
{
    // The first source is the larger, so that with two jobs it tends to finish last.
    Write("a.cpp", "a = 6G30;" + std::string(200000, ' ') + "\r\nb = 1;");
    Write("b.cpp", "b = 7G30;");
    const TProcessResult r = Run({"-j", "2", "a.cpp", "b.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, "a.cpp: Done, 1 warning.\nb.cpp: Done, 1 warning.\n2 sources: 2 converted (2 with warnings)\n");
    EXPECT_EQ(r.Err, "a.cpp:1:5: warning: read 6G30 as a string [-Wloose-number]\n"
                     "b.cpp:1:5: warning: read 7G30 as a string [-Wloose-number]\n");
}

TEST_F(VantrelcLenientTest, ControlBytesOfTheSourceAreEscaped)
{
    Write("a.cpp", "x = 6G\x1b[31m;");
    const TProcessResult r = Run({"a.cpp"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Err, "a.cpp:1:5: warning: read \"6G\\x1B[31m\" as one string [-Wunquoted-text]\n");
}
