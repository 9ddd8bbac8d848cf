// vantrelc with the preprocessing stage: -E, -I, -D, --plain, and error lines that point into
// the file that holds the fault, with the way it was included, a snippet and notes.
#include "CliFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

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
    EXPECT_EQ(r.Out, "hvr_t72/config.cpp: Done, 1 warning.\n");
    EXPECT_EQ(r.Err, "hvr_t72/config.cpp:16:9: warning: #define ARMOR_SCALE redefined with a different body, the new "
                     "one is used [-Wmacro-redefined]\n"
                     "hvr_t72/config.cpp:14:9: note: ARMOR_SCALE first defined here\n");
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
    EXPECT_EQ(r.Out, "mission/description.ext: Done.\naddon/inc/macros.hpp: Done.\n2 sources: 2 converted\n");
    EXPECT_TRUE(Exists("mission/description.bin"));
    EXPECT_TRUE(Exists("addon/inc/macros.bin"));
    const TProcessResult check = Run({"--check", "mission/mission.sqm"});
    EXPECT_EQ(check.ExitCode, 0) << check.Err;
    EXPECT_FALSE(Exists("mission/mission.bin"));
    // a .bin would be its own target
    const TProcessResult bin = Run({"addon/old.bin"});
    EXPECT_EQ(bin.ExitCode, 2);
    EXPECT_THAT(bin.Err, HasSubstr("addon/old.bin: error: its binarized config would replace the file itself"));
    EXPECT_EQ(Read("addon/old.bin"), "not a source");
    // a folder: its .cpp files only
    const TProcessResult folder = Run({"mission"});
    EXPECT_EQ(folder.ExitCode, 0);
    EXPECT_EQ(folder.Out, "");
    EXPECT_EQ(folder.Err, "mission: note: no source configs (.cpp) below this folder\n");
}

// A .cpp of a folder that another source of the batch includes is a header of it: the folder
// batch passes it over with a line that says so, and converts it only when it is named.
TEST_F(PreprocessCliTest, AFolderBatchSkipsTheSourcesOthersInclude)
{
    Write("mod/config.cpp", "#include \"config\\parts\\defs.cpp\"\r\n#include \"config\\cfgPatches.cpp\"\r\nclass CfgVehicles {\r\n#include \"config\\tank.cpp\"\r\n};\r\n");
    Write("mod/config/cfgPatches.cpp", "class CfgPatches { class M { units[] = {}; }; };\r\n");
    Write("mod/config/tank.cpp", "#include \"parts\\armor.cpp\"\r\n");
    Write("mod/config/parts/armor.cpp", "class Tank { armor = ARMOR; };\r\n");  // ARMOR: from config.cpp's chain only
    Write("mod/config/parts/defs.cpp", "#define ARMOR 5\r\n");
    Write("mod/other.cpp", "// #include is only a word here\r\nclass B {};\r\n");
    Write("mod/config/unused.cpp", "#if 0\r\n#include \"..\\other.cpp\"\r\n#endif\r\nclass U {};\r\n");
    Write("mod/cycle/a.cpp", "#include \"b.cpp\"\r\n");  // each includes the other: both fail
    Write("mod/cycle/b.cpp", "#include \"a.cpp\"\r\n");
    // as a folder batch shows them: with the system's separator
    const auto shown = [](std::string path) {
        for (std::size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at + kSep.size()))
            path.replace(at, 1, kSep);
        return path;
    };
    for (const std::vector<std::string>& args : {std::vector<std::string>{"mod"}, {"--check", "mod"}}) {
        SCOPED_TRACE(args.front());
        const TProcessResult r = Run(args);
        EXPECT_EQ(r.ExitCode, 1) << r.Err;
        EXPECT_EQ(r.Out, shown("mod/config.cpp: Done.\nmod/config/unused.cpp: Done.\nmod/cycle/a.cpp: failed\n"
                               "mod/cycle/b.cpp: failed\nmod/other.cpp: Done.\n5 sources: 3 ") +
                             (args.size() == 1 ? "converted" : "checked") + ", 2 failed\n");
        for (const char* header : {"mod/config/cfgPatches.cpp", "mod/config/parts/armor.cpp", "mod/config/parts/defs.cpp",
                                   "mod/config/tank.cpp"})
            EXPECT_THAT(r.Err, HasSubstr(shown(header) + ": note: skipped: " + shown("mod/config.cpp") +
                                         " includes it (named by itself, it is converted)\n"));
        EXPECT_THAT(r.Err, Not(HasSubstr("other.cpp: note")));
        EXPECT_THAT(r.Err, Not(HasSubstr("unused.cpp: note")));
    }
    for (const char* stray : {"mod/config/cfgPatches.bin", "mod/config/tank.bin", "mod/config/parts/armor.bin",
                              "mod/config/parts/defs.bin"})
        EXPECT_FALSE(Exists(stray)) << stray;
    EXPECT_TRUE(Exists("mod/config.bin"));
    // named, it is converted; plainly read, nothing is included, so nothing is skipped
    const TProcessResult named = Run({"mod/config/cfgPatches.cpp"});
    EXPECT_EQ(named.ExitCode, 0) << named.Err;
    EXPECT_TRUE(Exists("mod/config/cfgPatches.bin"));
    const TProcessResult plain = Run({"--plain", "--check", "-q", "mod/config"});
    EXPECT_EQ(plain.Err.find("skipped"), std::string::npos) << plain.Err;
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
    const std::string error = "cfg" + kSep +
                              "inner.h:2:8: error: Error on property speed - Inner - CfgVehicles: '=' expected after speed\n"
                              "  included from cfg/config.cpp:2\n";
    EXPECT_EQ(r.Err, error);  // no snippet: standard error is no terminal
    EXPECT_EQ(r.Out, "cfg/config.cpp: failed\n");
    EXPECT_FALSE(Exists("cfg/config.bin"));

    const TProcessResult s = Run({"--snippets", "cfg/config.cpp"});
    EXPECT_EQ(s.Err, error + "   speed 1;\n         ^\n");
}

// Plain reading stops where preprocessing would read on: a note says so.
TEST_F(PreprocessCliTest, PlainReadingKeepsTodaysErrorAndNotesTheCause)
{
    const struct {
        std::string source, err;
    } cases[] = {
        {"class A\r\n{\r\n#include \"b.h\"\r\n};\r\n",
         "a.cpp:3:10: error: Error on property #include - A: '=' expected after #include: a line that starts with '#' and "
         "is no #define is read as an entry\n"
         "a.cpp:3:10: note: #include, #ifdef and other directives are read only with preprocessing (leave out --plain)\n"},
        {"class A // the A\r\n{\r\n};\r\n",
         "a.cpp:1:9: error: Error on class A: '{' expected after the class header, found a comment: a comment cannot "
         "stand between a class header and its '{'\n"
         "a.cpp:1:9: note: preprocessing (without --plain) removes a comment between a class header and its {\n"},
        {"x = 1;\r\n/* a block */ y = 2;\r\n",
         "a.cpp:2:1: error: Error on property : a '/' where a statement starts: a comment is written //\n"
         "a.cpp:2:1: note: block comments /* */ are read only with preprocessing (leave out --plain)\n"},
    };
    Write("b.h", "x = 1;\r\n");
    for (const auto& c : cases) {
        Write("a.cpp", c.source);
        const TProcessResult r = Run({"--plain", "a.cpp"});
        EXPECT_EQ(r.ExitCode, 1) << c.source;
        EXPECT_EQ(r.Out, "a.cpp: failed\n") << c.source;
        EXPECT_EQ(r.Err, c.err) << c.source;
        EXPECT_EQ(Run({"a.cpp"}).ExitCode, 0) << c.source;  // preprocessing reads them
    }
}

TEST_F(PreprocessCliTest, ControlBytesFromTheSourceAreEscaped)
{
    Write("a.cpp", "#include \"\x1b]0;owned\x07.h\"\r\n");
    const TProcessResult r = Run({"a.cpp"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_THAT(r.Err, HasSubstr("error: Error on #include \"\\x1B]0;owned\\x07.h\": not found"));
    EXPECT_EQ(r.Err.find('\x1b'), std::string::npos);
}
