// Includes: where files are found, and errors inside them told with the file that holds
// them and the way they were included.
#include "PreprocessSupport.h"

#include "../compiler/TempFolder.h"

#include "vantrel/support/FileIO.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace vantrel;
using namespace vantrel::test;

namespace {

const std::string kAddon = std::string(VANTREL_TEST_DATA) + "/fixtures/addon";

TModeRun RunFile(const std::string& path, const TRunOptions& options)
{
    return RunSource(TTempFolder::Read(path), options, path);
}

} // namespace

// A mod's config in the style of real ones: headers through "\" paths in the wrong letter
// case, macros with # and ##, block comments in headers, arrays and across lines, #ifdef,
// #if 0 and an enum block.
TEST(Includes, RealisticAddonCompilesLikeItsPlainForm)
{
    const TModeRun r = RunFile(kAddon + "/tank_pack/config.cpp", Preprocessing({kAddon}));
    ASSERT_TRUE(r.Ok) << r.Status << " at " << r.Where.File << ":" << r.Where.Line;
    EXPECT_EQ(r.Bytes, CompileSource(TTempFolder::Read(kAddon + "/tank_pack/plain.cpp")).Bytes);
    // plain reading stops at the first directive
    const TModeRun plain = RunFile(kAddon + "/tank_pack/config.cpp", {});
    EXPECT_EQ(plain.Status, "Error on property #include");
}

TEST(Includes, SearchOrderSeparatorsAndLetterCase)
{
    TTempFolder tmp;
    namespace fs = std::filesystem;
    fs::create_directories(tmp.Path / "src" / "Sub");
    fs::create_directories(tmp.Path / "one" / "Shared");
    fs::create_directories(tmp.Path / "two" / "shared");
    tmp.Write("src/Sub/Local.h", "local = 1;");
    tmp.Write("one/Shared/Values.h", "one = 1;");
    tmp.Write("two/shared/values.h", "two = 2;");
    tmp.Write("two/shared/only.h", "only = 2;");
    tmp.Write("src/shared_values.h", "beside = 0;");
    const std::string top = tmp.Write("src/top.cpp", "");
    const TRunOptions options = Preprocessing({tmp.File("one"), tmp.File("two")});
    const struct {
        const char* include;
        const char* text;
    } cases[] = {
        {"#include \"sub\\LOCAL.h\"", "local = 1;"},        // next to the including file, any case
        {"#include <Sub/local.H>", "local = 1;"},
        {"#include \"\\shared\\values.h\"", "one = 1;"},      // the first -I folder that has it
        {"#include \"\\SHARED\\only.h\"", "only = 2;"},
        {"#include \"shared\\only.h\"", "only = 2;"},         // not beside it: the -I folders
        {"#include \"shared_values.h\"", "beside = 0;"},
    };
    for (const auto& c : cases) {
        const TPreprocessedSource r = PreprocessSource(c.include, options, top);
        EXPECT_EQ(r.Error, "") << c.include;
        EXPECT_EQ(r.Text, c.text) << c.include;
    }
    const TPreprocessedSource missing = PreprocessSource("#include \"\\nowhere.h\"", options, top);
    // (Windows joins the parts with either separator)
    const auto slashed = [](std::string s) {
        std::replace(s.begin(), s.end(), '\\', '/');
        return s;
    };
    EXPECT_EQ(slashed(missing.Error), slashed("Error on #include \"/nowhere.h\": not found; tried " + tmp.File("one/nowhere.h") +
                                              ", " + tmp.File("two/nowhere.h") + TriedAbove(tmp.Path / "src", "nowhere.h")));
}

// Mod makers write include paths relative to the file that started the chain, or to the
// addon's root: beside the including file, then beside each file above it, then the -I
// folders, then the folder above the top-level source's.
TEST(Includes, FoundThroughTheChainTheIncludeFoldersAndTheAddonRoot)
{
    TTempFolder tmp;
    namespace fs = std::filesystem;
    fs::create_directories(tmp.Path / "mods" / "hvr_t72" / "Bin" / "Config");
    fs::create_directories(tmp.Path / "mods" / "hvr_t72" / "inc");
    fs::create_directories(tmp.Path / "extra");
    tmp.Write("mods/hvr_t72/Bin/Config/A.h", "#include \"Config\\B.h\"");  // means Bin/Config/B.h
    tmp.Write("mods/hvr_t72/Bin/Config/B.h", "b = 1;");
    tmp.Write("mods/hvr_t72/Bin/Config/Twice.h", "twice = 0;");
    tmp.Write("mods/hvr_t72/Bin/Twice.h", "twice = 1;");
    tmp.Write("mods/hvr_t72/Bin/Config/ViaChain.h", "#include \"Twice.h\"");  // beside itself first
    tmp.Write("mods/hvr_t72/Bin/Top.h", "top = 1;");
    tmp.Write("extra/Top.h", "top = 2;");
    tmp.Write("extra/Only.h", "only = 2;");
    tmp.Write("mods/hvr_t72/Only.h", "only = 3;");
    tmp.Write("mods/hvr_t72/inc/ammo.hpp", "ammo = 1;");
    const std::string top = tmp.Write("mods/hvr_t72/Bin/Config.cpp", "");
    const TRunOptions options = Preprocessing({tmp.File("extra")});
    const struct {
        const char* include;
        const char* text;
    } cases[] = {
        {"#include \"Config\\A.h\"", "b = 1;"},
        {"#include \"Config\\ViaChain.h\"", "twice = 0;"},
        {"#include \"Top.h\"", "top = 1;"},               // the source's folder before -I
        {"#include \"Only.h\"", "only = 2;"},             // -I before the folder above
        {"#include \"inc\\AMMO.hpp\"", "ammo = 1;"},     // from the addon's root, above Bin
        {"#include \"\\inc\\ammo.hpp\"", "ammo = 1;"},
        {"#include \"\\Top.h\"", "top = 2;"},            // a leading \ skips the chain's folders
    };
    for (const auto& c : cases) {
        const TPreprocessedSource r = PreprocessSource(c.include, options, top);
        EXPECT_EQ(r.Error, "") << c.include;
        EXPECT_EQ(r.Text, c.text) << c.include;
    }
    // every folder tried, each once, in the order of the search
    tmp.Write("mods/hvr_t72/Bin/Config/Miss.h", "#include \"nowhere.h\"");
    const TPreprocessedSource missing = PreprocessSource("#include \"Config/Miss.h\"", Preprocessing({tmp.File("extra"), tmp.File("extra")}), top);
    // (Windows joins the parts with either separator)
    const auto slashed = [](std::string s) {
        std::replace(s.begin(), s.end(), '\\', '/');
        return s;
    };
    EXPECT_EQ(slashed(missing.Error),
              slashed("Error on #include \"nowhere.h\": not found; tried " + tmp.File("mods/hvr_t72/Bin/Config/nowhere.h") +
                      ", " + tmp.File("mods/hvr_t72/Bin/nowhere.h") + ", " + tmp.File("extra/nowhere.h") +
                      TriedAbove(tmp.Path / "mods" / "hvr_t72" / "Bin", "nowhere.h")));
}

TEST(Includes, ErrorsNameTheFileThatHoldsThemAndTheWayThere)
{
    TTempFolder tmp;
    tmp.Write("inner.h", "// inner\r\nclass Inner\r\n{\r\n\tspeed = 1 2;\r\n};");
    tmp.Write("outer.h", "/* outer */\r\n#include \"inner.h\"");
    const std::string top = tmp.Write("config.cpp", "class CfgVehicles {\r\n\r\n#include \"outer.h\"\r\n};");
    const TModeRun r = RunFile(top, Preprocessing());
    EXPECT_EQ(r.Status, "Error on property 2 - Inner - CfgVehicles");
    EXPECT_EQ(r.Where.File, tmp.File("inner.h"));
    EXPECT_EQ(r.Where.Line, 4);
    EXPECT_EQ(r.Where.Column, 13);
    const std::vector<std::string> context = {"included from " + tmp.File("outer.h") + ":2",
                                              "included from " + top + ":3"};
    EXPECT_EQ(r.Where.Context, context);

    // after the include, the top file's own lines again
    tmp.Write("fine.h", "/* a\r\nb */ class Fine {};\r\n\r\n");
    const TModeRun after = RunFile(tmp.Write("after.cpp", "#include \"fine.h\"\r\nx = 1;\r\ny 2;"), Preprocessing());
    EXPECT_EQ(after.Status, "Error on property y");
    EXPECT_EQ(after.Where.File, tmp.File("after.cpp"));
    EXPECT_EQ(after.Where.Line, 3);
    EXPECT_EQ(after.Where.Column, 3);
    EXPECT_TRUE(after.Where.Context.empty());
}

// A missing include offers the file it most likely meant: one beside it that differs by a
// letter or two, or the same name in another folder of the search.
// The names carry a prefix that nothing else leaves in the temporary folder, which the
// search reaches from above.
TEST(Includes, MissingIncludeOffersTheNearName)
{
    TTempFolder tmp;
    std::filesystem::create_directories(tmp.Path / "addon" / "inc");
    tmp.Write("addon/inc/VtCfgAmmo.hpp", "x = 1;");
    tmp.Write("addon/inc/VtWeapons.hpp", "y = 1;");
    // Above the source, where the search reaches the temporary folder and other mods, a
    // look-alike is chance: offered only in the folders the name spells out.
    std::filesystem::create_directories(tmp.Path / "elsewhere");
    tmp.Write("elsewhere/VtVehicles.hpp", "z = 1;");
    const std::string top = tmp.Write("addon/config.cpp", "");
    const struct {
        std::string include, meant;
    } cases[] = {
        {"inc\\VtCfgAmo.hpp", "inc\\VtCfgAmmo.hpp"},   // a letter missing
        {"inc/vtcfgamoo.hpp", "inc/VtCfgAmmo.hpp"},     // two letters (and the letter case), written with "/"
        {"inc\\VtWepaons.hpp", "inc\\VtWeapons.hpp"},   // two letters swapped
        {"VtCfgAmmo.hpp", "inc\\VtCfgAmmo.hpp"},        // in a folder below the search's
        {"cfg\\VtCfgAmmo.hpp", "inc\\VtCfgAmmo.hpp"},   // in another folder
        {"addon\\inc\\VtCfgAmo.hpp", "addon\\inc\\VtCfgAmmo.hpp"}, // from the folder above the source
        {"inc\\VtVehicles.hpp", ""},                  // nothing near but above the source
        {"VtVehicle.hpp", ""},
    };
    for (const auto& c : cases) {
        tmp.Write("addon/config.cpp", "#include \"" + c.include + "\"\r\n");
        const TModeRun r = RunFile(top, Preprocessing());
        EXPECT_FALSE(r.Ok) << c.include;
        EXPECT_EQ(r.Where.Column, 10) << c.include;
        const std::string offer = "; did you mean \"" + c.meant + "\"?";
        if (c.meant.empty())
            EXPECT_EQ(r.Reason.find("did you mean"), std::string::npos) << r.Reason;
        else
            EXPECT_TRUE(r.Reason.ends_with(offer)) << c.include << ": " << r.Reason;
        EXPECT_TRUE(r.Reason.starts_with("not found; tried ")) << r.Reason;
    }
}

TEST(Includes, CyclesDepthAndFilesThatAreNoText)
{
    TTempFolder tmp;
    tmp.Write("a.h", "#include \"b.h\"");
    tmp.Write("b.h", "x = 1;\r\n#include \"A.h\"");
    const std::string cycle = tmp.Write("cycle.cpp", "#include \"a.h\"");
    const TModeRun c = RunFile(cycle, Preprocessing());
    EXPECT_EQ(c.Message().rfind("Error on #include \"A.h\": include cycle: ", 0), 0u) << c.Message();
    EXPECT_NE(c.Message().find("a.h is already being read"), std::string::npos) << c.Status;
    EXPECT_EQ(c.Where.File, tmp.File("b.h"));
    EXPECT_EQ(c.Where.Line, 2);

    for (int i = 0; i < 40; ++i) {
        std::string name = "d", next = "#include \"d";
        name += std::to_string(i) + ".h";
        next += std::to_string(i + 1) + ".h\"";
        tmp.Write(name, next);
    }
    const TModeRun d = RunFile(tmp.Write("deep.cpp", "#include \"d0.h\""), Preprocessing());
    EXPECT_EQ(d.Message(), "Error on #include \"d32.h\": includes nested deeper than 32");

    tmp.Write("utf16.h", std::string("x\0=\0", 4));
    EXPECT_EQ(RunFile(tmp.Write("z.cpp", "#include \"utf16.h\""), Preprocessing()).Status,
              "Error on zero byte: the file is no plain text (UTF-16 or binary?)");
    tmp.Write("bom.h", "\xEF\xBB\xBFx = 1;");
    const TModeRun b = RunFile(tmp.Write("b.cpp", "#include \"bom.h\""), Preprocessing());
    EXPECT_EQ(b.Status, "Error on byte-order mark: save the file without it");
    EXPECT_EQ(b.Where.File, tmp.File("bom.h"));
}

// What stands under an include's name but is no file says so; a file that cannot be read is
// a failure of file access with the system's reason, not a fault of the text. The names are
// ones no other program leaves in the temporary folder, where the search ends up.
TEST(Includes, FoldersPipesAndUnreadableFilesSaySo)
{
    TTempFolder tmp;
    namespace fs = std::filesystem;
    fs::create_directories(tmp.Path / "folder-not-file.h");
    const std::string top = tmp.Write("top.cpp", "");
    TReadSource folder = ReadSource(top, PrepareSourceText("#include \"folder-not-file.h\""), Preprocessing());
    ASSERT_TRUE(folder.Preprocessed);
    EXPECT_EQ(folder.Preprocessed->Error, "Error on #include \"folder-not-file.h\"");
    EXPECT_EQ(folder.Preprocessed->ErrorReason, tmp.File("folder-not-file.h") + " is a folder, not a file; tried " +
                                                    tmp.File("folder-not-file.h") + TriedAbove(tmp.Path, "folder-not-file.h"));
    EXPECT_EQ(folder.Preprocessed->ErrorLocation.Column, 10);
    EXPECT_FALSE(folder.Preprocessed->FileFault);
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(tmp.File("pipe-not-file.h").c_str(), 0600), 0);
    // a pipe, or a link to a device, is no fault of the text: nothing of it is read
    fs::create_symlink("/dev/zero", tmp.Path / "zero-not-file.h");
    for (const std::string name : {"pipe-not-file.h", "zero-not-file.h"}) {
        TReadSource pipe = ReadSource(top, PrepareSourceText("#include \"" + name + "\""), Preprocessing());
        ASSERT_TRUE(pipe.Preprocessed);
        EXPECT_EQ(pipe.Preprocessed->ErrorReason.substr(0, pipe.Preprocessed->ErrorReason.find(';')),
                  tmp.File(name) + " is a pipe or a device, not a file");
        EXPECT_TRUE(pipe.Preprocessed->FileFault) << name;
    }
    // Opens like a file, but reading it fails: what a failing disk does. (-I lets the
    // link lead there.)
    fs::create_symlink("/proc/self/mem", tmp.Path / "mem.h");
    TReadSource unreadable = ReadSource(top, PrepareSourceText("#include \"mem.h\""), Preprocessing({"/proc/self"}));
    ASSERT_TRUE(unreadable.Preprocessed);
    EXPECT_EQ(Message(unreadable.Preprocessed->Error, unreadable.Preprocessed->ErrorReason),
              "Error on #include \"mem.h\": cannot read " + tmp.File("mem.h") + ": Input/output error");
    EXPECT_TRUE(unreadable.Preprocessed->FileFault);
#endif
}

// However the includes nest, one source takes at most 256 MB of included text (the count of
// 100,000 includes is held in the limits suite). A file included again is read once.
TEST(Includes, TotalsOfOneSourceAreBounded)
{
    TTempFolder tmp;
    tmp.Write("h30.h", "x = 1;\r\n");
    // One header of 300 MB is refused before it is read (a sparse file costs no disk).
    {
        std::ofstream big(tmp.Path / "huge.h", std::ios::binary);
        big.seekp((std::streamoff{300} << 20) - 1);
        big.put(' ');
    }
    const TModeRun huge = RunFile(tmp.Write("huge.cpp", "#include \"huge.h\""), Preprocessing());
    EXPECT_EQ(huge.Message(), "Error on #include \"huge.h\": the included text of one source passes 256 MB (the limit)");

    // 8 MB of blank lines, included again and again: the 33rd passes the limit.
    std::string blank;
    for (std::size_t i = 0; i < (std::size_t{4} << 20); ++i) blank += "\r\n";
    tmp.Write("blank.h", blank);
    std::string many;
    for (int i = 0; i < 40; ++i) many += "#include \"blank.h\"\r\n";
    const TModeRun total = RunFile(tmp.Write("many.cpp", many + "x = 1;"), Preprocessing());
    EXPECT_EQ(total.Message(), "Error on #include \"blank.h\": the included text of one source passes 256 MB (the limit)");
    EXPECT_EQ(total.Where.Line, 33);

    int reads = 0;
    preprocess::TPreprocessOptions counting;
    counting.ReadFile = [&](const std::string& path) { ++reads; return ReadWholeFile(path); };
    const std::string top = tmp.Write("again.cpp", "");
    const std::string text = "#include \"h30.h\"\r\n#include \"h30.h\"\r\n#include \"H30.h\"";
    const preprocess::TPreprocessed again = preprocess::Preprocess({top, text, 0, text.size()}, counting);
    EXPECT_EQ(again.Error, "");
    EXPECT_EQ(again.Text(), "x = 1;\r\nx = 1;\r\nx = 1;");
    EXPECT_EQ(reads, 1);
}

// Folder and file names beyond ASCII (UTF-8, as everywhere inside) are searched, read and
// told as they are, on Windows too.
TEST(Includes, NamesInAnyScript)
{
    TTempFolder tmp;
    namespace fs = std::filesystem;
    const std::string addon = "P\xC5\x99\xC3\xAD" "davek", shared = "\xD0\x9E\xD0\xB1\xD1\x89\xD0\xB8\xD0\xB9";
    const std::string header = "\xE9\x99\x84\xE5\x8A\xA0.hpp";
    fs::create_directories(tmp.Path / PathFromUtf8(addon + "/sub"));
    fs::create_directories(tmp.Path / PathFromUtf8(shared));
    tmp.Write(addon + "/sub/" + header, "local = 1;");
    tmp.Write(shared + "/common.h", "#include \"" + header + "\"\r\nshared = 2;");
    tmp.Write(shared + "/" + header, "broken 3;");
    const std::string top = tmp.Write(addon + "/config.cpp", "#include \"sub\\" + header + "\"\r\n#include \"\\common.h\"");
    const TModeRun r = RunFile(top, Preprocessing({tmp.File(shared)}));
    EXPECT_EQ(r.Status, "Error on property broken");
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    EXPECT_EQ(r.Where.File, tmp.File(shared) + sep + header);
    const std::vector<std::string> context = {"included from " + tmp.File(shared) + sep + "common.h:1",
                                              "included from " + top + ":2"};
    EXPECT_EQ(r.Where.Context, context);

    tmp.Write(shared + "/" + header, "fine = 3;");
    EXPECT_EQ(PreprocessSource(TTempFolder::Read(top), Preprocessing({tmp.File(shared)}), top).Text,
              "local = 1;\r\nfine = 3;\r\nshared = 2;");
}
