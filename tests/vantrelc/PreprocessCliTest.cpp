// vantrelc with the preprocessing stage: -E, -I, -D, --plain, and error lines that point into
// the file that holds the fault, with the way it was included, a snippet and hints.
#include "CliFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

class PreprocessCliTest : public TCliFolder {};

} // namespace

TEST_F(PreprocessCliTest, PrintsThePreprocessedText)
{
    Write("cfg/config.cpp", "#include \"Parts\\SPEED.h\"\r\nclass A /* x */ { speed = SPEED(2); };\r\n");
    Write("cfg/parts/speed.h", "#define SPEED(n) n * 10\r\n");
    const TProcessResult r = Run({"-E", "cfg/config.cpp"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "class A   { speed = 2 * 10; };\n");
    EXPECT_FALSE(Exists("cfg/config.bin"));

    // a source that compiles plainly is shown as it is: "#else" here is an entry's name
    Write("plain.cpp", "#else\r\n= 5; // five\r\n");
    const TProcessResult p = Run({"-E", "plain.cpp"});
    EXPECT_EQ(p.ExitCode, 0) << p.Err;
    EXPECT_EQ(p.Out, "#else\n= 5; // five\n");
}

// A mod's folder as found: a banner written back by a decompiling tool before an enum with an
// unnamed member, includes relative to the addon's root and to the file that started the
// chain, a macro defined again, values on the line after "= // comment". With no flags it
// converts to the bytes of its hand-written plain form.
TEST_F(PreprocessCliTest, RealAddonFolderConvertsWithNoFlags)
{
    const std::filesystem::path fixture = HostPath(VANTREL_CLI_FIXTURES) / "addon_root";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fixture)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        Write(std::filesystem::relative(entry.path(), fixture).generic_string(),
              {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    const TProcessResult r = Run({"hvr_t72/config.cpp"});
    EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    EXPECT_EQ(r.Out, "hvr_t72/config.cpp: Done.\n");
    EXPECT_EQ(r.Err, "hvr_t72/config.cpp:16:9: warning: #define ARMOR_SCALE redefined with a different body, the new "
                     "one is used (first defined at hvr_t72" + kSep + "config.cpp:14)\n");
    ASSERT_EQ(Run({"--plain", "plain/config.cpp"}).ExitCode, 0);
    EXPECT_EQ(Read("hvr_t72/config.bin"), Read("plain/config.bin"));
    EXPECT_EQ(Run({"--warnings-as-errors", "-q", "hvr_t72/config.cpp"}).ExitCode, 1);
}

// A file named by itself is a source whatever its extension; a folder stands for its .cpp
// files only.
TEST_F(PreprocessCliTest, ExplicitFilesOfAnyExtensionAreSources)
{
    Write("mission/description.ext", "onLoadMission = \"Tank hunt\";\r\nclass Header { gameType = Coop; };\r\n");
    Write("mission/mission.sqm", "version = 11;\r\n");
    Write("addon/inc/macros.hpp", "x = 1;\r\n");
    Write("addon/old.bin", "not a source");
    const TProcessResult r = Run({"mission/description.ext", "addon/inc/macros.hpp"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "mission/description.ext: Done.\naddon/inc/macros.hpp: Done.\n");
    EXPECT_TRUE(Exists("mission/description.bin"));
    EXPECT_TRUE(Exists("addon/inc/macros.bin"));
    const TProcessResult check = Run({"--check", "mission/mission.sqm"});
    EXPECT_EQ(check.ExitCode, 0) << check.Err;
    EXPECT_FALSE(Exists("mission/mission.bin"));
    // a .bin would be its own target
    const TProcessResult bin = Run({"addon/old.bin"});
    EXPECT_EQ(bin.ExitCode, 2);
    EXPECT_THAT(bin.Err, HasSubstr("addon/old.bin: its binarized config would replace the file itself"));
    EXPECT_EQ(Read("addon/old.bin"), "not a source");
    // a folder: its .cpp files only
    const TProcessResult folder = Run({"mission"});
    EXPECT_EQ(folder.ExitCode, 0);
    EXPECT_EQ(folder.Out, "");
    EXPECT_THAT(folder.Err, HasSubstr("no source configs (.cpp) below this folder"));
}

TEST_F(PreprocessCliTest, IncludeFoldersAndMacrosFromTheCommandLine)
{
    Write("cfg/config.cpp", "#include \"\\common\\values.h\"\r\nclass A { speed = SPEED; level = LEVEL; };\r\n");
    Write("inc/Common/Values.h", "#define LEVEL 3\r\n");
    const TProcessResult r = Run({"-I", "inc", "-DSPEED=5", "cfg/config.cpp"});
    EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    EXPECT_EQ(r.Out, "cfg/config.cpp: Done.\n");  // the top file as the user wrote it
    EXPECT_TRUE(Exists("cfg/config.bin"));
}

TEST_F(PreprocessCliTest, ErrorInAnIncludedFileNamesItAndTheWayThere)
{
    Write("cfg/config.cpp", "class CfgVehicles {\r\n#include \"inner.h\"\r\n};\r\n");
    Write("cfg/inner.h", "class Inner {\r\n\tspeed 1;\r\n};\r\n");
    const TProcessResult r = Run({"cfg/config.cpp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "cfg" + kSep + "inner.h:2:8: Error on property speed - Inner - CfgVehicles\n"
                     "  included from cfg/config.cpp:2\n");
    EXPECT_EQ(r.Err, "");  // no snippet: standard error is no terminal
    EXPECT_FALSE(Exists("cfg/config.bin"));

    const TProcessResult s = Run({"--snippets", "cfg/config.cpp"});
    EXPECT_EQ(s.Err, "   speed 1;\n         ^\n");
}

TEST_F(PreprocessCliTest, PlainReadingKeepsTodaysErrorAndHintsAtTheCause)
{
    Write("a.cpp", "class A\r\n{\r\n#include \"b.h\"\r\n};\r\n");
    const TProcessResult r = Run({"--plain", "--snippets", "a.cpp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "a.cpp:3:10: Error on property #include - A\n");
    EXPECT_THAT(r.Err, HasSubstr("hint: #include, #ifdef and other directives are read only with preprocessing"));

    Write("c.cpp", "class A // the A\r\n{\r\n};\r\n");
    const TProcessResult c = Run({"--plain", "--snippets", "c.cpp"});
    EXPECT_EQ(c.Out, "c.cpp:1:9: Error on class A\n");
    EXPECT_THAT(c.Err, HasSubstr("hint: in plain reading no comment may stand between a class header and its {"));
    EXPECT_EQ(Run({"c.cpp"}).ExitCode, 0);

    Write("d.cpp", "x = 4294967296;\r\ny = 3rd;\r\nz = two words;\r\n");
    // Lenient reading (the default) takes these; in plain reading they are errors with hints.
    EXPECT_EQ(Run({"d.cpp"}).ExitCode, 0);
    const TProcessResult d = Run({"--plain", "--snippets", "d.cpp"});
    EXPECT_THAT(d.Err, HasSubstr("hint: an integer must fit in 32 bits"));
    Write("e.cpp", "y = 3rd;\r\n");
    EXPECT_THAT(Run({"--plain", "--snippets", "e.cpp"}).Err, HasSubstr("hint: a bare value that starts with a digit"));
    Write("f.cpp", "z = two words;\r\n");
    EXPECT_THAT(Run({"--plain", "--snippets", "f.cpp"}).Err, HasSubstr("hint: a value of several words must be written in quotes, for example \"two words\""));
    Write("g.cpp", "\xEF\xBB\xBFx = 1;\r\n");
    EXPECT_THAT(Run({"--snippets", "g.cpp"}).Err, HasSubstr("hint: the file begins with a UTF-8 byte-order mark"));
}

TEST_F(PreprocessCliTest, ControlBytesFromTheSourceAreEscaped)
{
    Write("a.cpp", "#include \"\x1b]0;owned\x07.h\"\r\n");
    const TProcessResult r = Run({"a.cpp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_THAT(r.Out, HasSubstr("Error on #include \"\\x1B]0;owned\\x07.h\": not found"));
    EXPECT_EQ(r.Out.find('\x1b'), std::string::npos);
}
