// Game reading: the setting, the menu item, the run as vantrelc's, what the status line and
// the warnings box say, and a file named on the command line.
#include "FormFixture.h"

#include "vantrel/GameReadingReport.h"
#include "vantrel/Startup.h"
#include "vantrel/toolkit/TextBoxPlace.h"
#include "vantrel/support/Paths.h"

#include <gmock/gmock.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace vantrel::fake {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

#ifdef _WIN32
constexpr char kSep[] = "\\";
#else
constexpr char kSep[] = "/";
#endif

// An addon as real ones are: a block comment first, an include, a macro (which the include
// defines again) and two values only lenient reading takes.
constexpr char kAddon[] =
    "/* hvrd tanks */\n"
    "#define SPEED(v) maxSpeed = v;\n"
    "#include \"inc\\ammo.hpp\"\n"
    "class CfgVehicles\n"
    "{\n"
    "\tclass Tank\n"
    "\t{\n"
    "\t\tSPEED(60)\n"
    "\t\trecoil = {1, 2};\n"
    "\t};\n"
    "};\n";
constexpr char kAmmo[] =
    "#define SPEED(v) maxSpeed = v; armor = 5;\n"
    "class CfgAmmo\n{\n\tclass Shell { timeToLive = 1e+010; };\n};\n";

class GameReadingTest : public FormTest {
protected:
    // The addon folder mod/ with its include; gives the source's path.
    std::string MakeAddon(std::string_view config = kAddon, std::string_view ammo = kAmmo,
                          const std::string& folder = "mod")
    {
        const std::string source = temp / (folder + "/config.cpp");
        WriteFile(source, config);
        WriteFile(temp / (folder + "/inc/ammo.hpp"), ammo);
        return source;
    }
    void TurnOn()
    {
        tk.miGameReading.Click();
        ASSERT_TRUE(form->GameReading);
    }
    // What the library gives for the same source with vantrelc's options.
    std::string LibraryBytes(const std::string& source, const TRunOptions& options)
    {
        const std::string target = temp / "reference/config.bin";  // the same root name
        fs::create_directories(fs::path(target).parent_path());
        TConverter converter;
        TSilentHost host;
        converter.ConvertFile(source, target, host, options);
        return Exists(target) ? ReadFile(target) : std::string("(nothing written)");
    }
};

TEST_F(GameReadingTest, TheSettingTurnsTheModeOnOnlyWithOne)
{
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"[STARTUP]\r\nLastPath=x\r\n", false},
        {"[STARTUP]\r\nGameReading=1\r\n", true},
        {"[startup]\r\ngamereading = 1 \r\n", true},
        {"[STARTUP]\r\nGameReading=0\r\n", false},
        {"[STARTUP]\r\nGameReading=yes\r\n", false},
        {"[STARTUP]\r\nGameReading=11\r\n", false},
        {"[OTHER]\r\nGameReading=1\r\n", false},
    };
    for (const auto& [settings, on] : cases) {
        SCOPED_TRACE(settings);
        if (*settings) WriteFile(tk.app.settingsPath, settings);
        Start();
        EXPECT_EQ(form->GameReading, on);
        EXPECT_EQ(tk.miGameReading.checked, on);
        EXPECT_EQ(Exists(tk.app.settingsPath) ? Settings() : "", settings) << "start-up writes nothing";
        form.reset();
        fs::remove(fs::path(tk.app.settingsPath));
    }
}

TEST_F(GameReadingTest, TogglingTheItemWritesTheKeyAndNothingElse)
{
    WriteFile(tk.app.settingsPath, "[STARTUP]\r\nLastPath=C:\\mods\\\r\n");
    Start();
    EXPECT_FALSE(tk.miGameReading.checked);
    TurnOn();
    EXPECT_TRUE(tk.miGameReading.checked);
    EXPECT_EQ(Settings(), "[STARTUP]\r\nLastPath=C:\\mods\\\r\nGameReading=1\r\n");
    tk.miGameReading.Click();
    EXPECT_FALSE(form->GameReading);
    EXPECT_FALSE(tk.miGameReading.checked);
    EXPECT_EQ(Settings(), "[STARTUP]\r\nLastPath=C:\\mods\\\r\nGameReading=0\r\n");
    // The next start reads it back.
    tk.miGameReading.Click();
    form.reset();
    Start();
    EXPECT_TRUE(form->GameReading);
    EXPECT_TRUE(tk.miGameReading.checked);
    EXPECT_TRUE(tk.app.errors.empty());
}

TEST_F(GameReadingTest, AFailedWriteOfTheSettingIsReportedAndTheModeStands)
{
    WriteFile(temp / "blocker", "a file where the settings folder should be");
    tk.app.settingsPath = temp / "blocker/vantrel.ini";
    Start();
    TurnOn();
    ASSERT_EQ(tk.app.errors.size(), 1u);
    EXPECT_EQ(tk.app.errors[0].Text, "Unable to write to " + tk.app.settingsPath + ".");
    EXPECT_TRUE(tk.miGameReading.checked);
}

TEST_F(GameReadingTest, WithTheModeOffTheWindowReadsPlainlyAsBefore)
{
    Start();
    const std::string source = MakeAddon();
    Choose(source);
    tk.btnMakeBin.Click();
    TConverter plain;
    TSilentHost host;
    plain.ConvertFile(source, temp / "plain.bin", host);
    EXPECT_EQ(tk.stPopis.caption, host.GetStatus());
    EXPECT_THAT(tk.stPopis.caption, testing::StartsWith("Error on "));
    EXPECT_FALSE(Exists(temp / "mod/config.bin"));
    tk.stPopis.Click();
    EXPECT_TRUE(tk.app.boxes.empty());
    EXPECT_EQ(Settings(), "[STARTUP]\nLastPath=" + (temp / "mod/") + "\n");
}

TEST_F(GameReadingTest, InTheModeARunGivesVantrelcsBytesAndCountsTheWarnings)
{
    Start();
    TurnOn();
    const std::string source = MakeAddon();
    Choose(source);
    std::vector<std::string> statusDuringRun;
    tk.app.onPump = [&] {
        EXPECT_FALSE(tk.btnMakeBin.enabled);
        EXPECT_FALSE(tk.btnOpen.enabled);
        EXPECT_TRUE(tk.app.busy);
        statusDuringRun.push_back(tk.stPopis.caption);
    };
    tk.btnMakeBin.Click();
    ASSERT_FALSE(statusDuringRun.empty()) << "the run pumps messages";
    EXPECT_EQ(statusDuringRun.front(), "Conversion in progress ...");
    EXPECT_EQ(tk.stPopis.caption, "Done, 3 warnings (click here)");
    EXPECT_EQ(tk.pbPrubeh.position, tk.pbPrubeh.max);
    EXPECT_FALSE(tk.app.busy);
    EXPECT_EQ(ReadFile(temp / "mod/config.bin"), LibraryBytes(source, {.Preprocess = true, .Lenient = true}));
    EXPECT_NE(ReadFile(temp / "mod/config.bin"), "(nothing written)");

    tk.stPopis.Click();
    ASSERT_EQ(tk.app.boxes.size(), 1u);
    EXPECT_EQ(tk.app.boxes[0].Caption, "Vantrel v1.2");
    const std::string ammo = std::string("inc") + kSep + "ammo.hpp";
    EXPECT_EQ(tk.app.boxes[0].Text,
              ammo + ":1:9: warning: #define SPEED redefined with a different body, the new one is used "
                     "[-Wmacro-redefined]\n"
                     "  included from config.cpp:3\n"
                     "  config.cpp:2:9: note: SPEED first defined here\n" +
                  ammo + ":4:29: warning: read 1e+010 as a float [-Wloose-number]\n"
                         "  included from config.cpp:3\n"
                         "config.cpp:9:3: warning: read recoil = {...} as an array [-Wlist-without-brackets]");
    // Open clears the status line and the warnings with it.
    Choose("", false);
    tk.stPopis.Click();
    EXPECT_EQ(tk.app.boxes.size(), 1u);
}

// A folder in letters that no ANSI code page holds all of: the names are UTF-8 throughout.
TEST_F(GameReadingTest, AFolderInAnyLettersReadsAndRemembersAlike)
{
    const std::string folder = "P\xC5\x99\xC3\xAD" "davek \xE6\xBC\xA2\xE5\xAD\x97";  // Přídavek 漢字
    const std::string source = MakeAddon(kAddon, kAmmo, folder);
    Start();
    TurnOn();
    form->OpenFromCommandLine(source);
    EXPECT_EQ(tk.edtPath.text, source);
    tk.btnMakeBin.Click();
    EXPECT_EQ(tk.stPopis.caption, "Done, 3 warnings (click here)");
    EXPECT_EQ(ReadFile(temp / (folder + "/config.bin")), LibraryBytes(source, {.Preprocess = true, .Lenient = true}));
    tk.stPopis.Click();
    ASSERT_EQ(tk.app.boxes.size(), 1u);
    EXPECT_THAT(tk.app.boxes[0].Text, testing::StartsWith(std::string("inc") + kSep + "ammo.hpp:1:9: "));
    EXPECT_THAT(tk.app.boxes[0].Text, HasSubstr("\n  config.cpp:2:9: note: SPEED first defined here\n"));
    EXPECT_EQ(Settings(), "[STARTUP]\nGameReading=1\nLastPath=" + (temp / (folder + "/")) + "\n");
    form.reset();
    Start();
    EXPECT_EQ(tk.odlgCPP.initialDir, temp / (folder + "/"));
}

// What vantrelc prints with no options, line for line (paths from the source's folder, notes
// indented below their warning), and the status line that leads to it.
TEST_F(GameReadingTest, InTheModeTheBoxTellsWhatVantrelcTells)
{
    struct Case {
        const char* Config;
        const char* Ammo;
        std::string Status, Box;
    };
    const std::string ammo = std::string("inc") + kSep + "ammo.hpp";
    const Case cases[] = {
        {"class A { x = 1; };\n", "", "Done.", ""},
        {"#include \"inc\\ammo.hpp\"\nclass A { x = 1; };\n", "class B { y = 2; };\n", "Done.", ""},
        {"class CfgVehicles\n{\n\tclass Tank\n\t{\n\t\tarmor = 5;\n\t};\n", "", "Done, 1 warning (click here)",
         "config.cpp:6:3: warning: class CfgVehicles is still open at the end of the text: its '}' is missing "
         "[-Wunclosed-class]\n"
         "  config.cpp:1:1: note: class CfgVehicles opened here"},
        {"class Tank\n{\n\tarmor = 5;\n\tarmor = 6;\n};\n", "", "Done, 1 warning (click here)",
         "config.cpp:4:2: warning: armor given twice in class Tank [-Wduplicate-name]\n"
         "  config.cpp:3:2: note: armor first given here"},
        {"class A\n{\n\tw[] = {1, 2, 3;\n\tx = 1;\n};\n", "", "Done, 4 warnings (click here)",
         "config.cpp:3:16: warning: read \";\" as \",\" [-Wsemicolon-in-list]\n"
         "config.cpp:4:2: warning: read \"x = 1\" as one string [-Wunquoted-text]\n"
         "  config.cpp:4:4: note: this reads like an entry: is the '}' of the list missing before it?\n"
         "config.cpp:4:7: warning: read \";\" as \",\" [-Wsemicolon-in-list]\n"
         "config.cpp:5:2: warning: class A is still open at the end of the text: its '}' is missing "
         "[-Wunclosed-class]\n"
         "  config.cpp:1:1: note: class A opened here"},
        {"class A { x = 1; };\nclass Tank\n{\n\tspeed 5;\n};\n", "",
         "config.cpp:4: Error on property speed - Tank (click here)",
         "config.cpp:4:8: error: Error on property speed - Tank: '=' expected after speed"},
        {"#include \"inc\\ammo.hpp\"\n", "class B\n{\n\tw[] = 1;\n};\n", ammo + ":3: Error on array w - B (click here)",
         ""},
        {"class CfgVehicles\n{\n\tclass MyTank: Tank\n\t\tspeed = 1;\n\t};\n};\n", "",
         "config.cpp:4: Error on class MyTank: Tank -\xE2\x80\xA6 (click here)",
         "config.cpp:4:3: error: Error on class MyTank: Tank - CfgVehicles: '{' expected after the class header, "
         "found speed"},
        // the place, then the stage's own text and reason in the box
        {"#include \"inc\\missing.hpp\"\n", "", "", ""},
        // the system's own files are out of an addon's reach
        {"#include \"\\etc\\passwd\"\n", "", "", ""},
        {"#include \"\\windows\\win.ini\"\n", "", "", ""},
        {"#define SPEED 60\n#include \"inc\\ammo.hpp\"\n", "#define SPEED 80\n", "Done, 1 warning (click here)", ""},
        // a name that would read backwards shows its override
        {"class T\xE2\x80\xAEknaT\n{\n\tspeed 5;\n};\n", "", "config.cpp:3: Error on property speed - T\\u{\xE2\x80\xA6 (click here)",
         "config.cpp:3:8: error: Error on property speed - T\\u{202E}knaT: '=' expected after speed"},
    };
    Start();
    TurnOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Config);
        const std::string source = MakeAddon(c.Config, c.Ammo);
        Choose(source);
        tk.btnMakeBin.Click();
        if (c.Status.empty()) {
            EXPECT_THAT(tk.stPopis.caption, testing::StartsWith("config.cpp:1: Error on "));
            EXPECT_THAT(tk.stPopis.caption, testing::EndsWith(" (click here)"));
        } else {
            EXPECT_EQ(tk.stPopis.caption, c.Status);
        }
        tk.stPopis.Click();
        const bool boxed = c.Status.empty() || c.Status.ends_with("(click here)");
        ASSERT_EQ(tk.app.boxes.size(), boxed ? 1u : 0u);
        if (boxed) {
            EXPECT_EQ(tk.app.boxes[0].Caption, "Vantrel v1.2");
            if (!c.Box.empty()) {
                EXPECT_EQ(tk.app.boxes[0].Text, c.Box);
            }
        }
        tk.app.boxes.clear();
        fs::remove(fs::path(temp / "mod/config.bin"));
    }
    EXPECT_TRUE(tk.app.errors.empty());
}

// An include that is not there: the reason and the hint that the status line has no room for.
TEST_F(GameReadingTest, AMissingIncludeGivesItsReasonAndHintInTheBox)
{
    Start();
    TurnOn();
    const std::string source = MakeAddon("#include \"inc\\weapon.hpp\"\nclass A { x = 1; };\n", "");
    WriteFile(temp / "mod/inc/weapons.hpp", "class W {};\n");
    Choose(source);
    tk.btnMakeBin.Click();
    EXPECT_THAT(tk.stPopis.caption, testing::StartsWith("config.cpp:1: Error on #include"));
    EXPECT_THAT(tk.stPopis.caption, testing::EndsWith(" (click here)"));
    EXPECT_LE(tk.stPopis.caption.size(), std::size_t(TFakeStatic::kStatusRoom / kCharWidth));
    tk.stPopis.Click();
    ASSERT_EQ(tk.app.boxes.size(), 1u);
    const std::string& box = tk.app.boxes[0].Text;
    EXPECT_THAT(box, testing::StartsWith("config.cpp:1:10: error: Error on #include \"inc\\weapon.hpp\": not found; tried "));
    EXPECT_THAT(box, HasSubstr(std::string("tried inc") + kSep + "weapon.hpp"));
    EXPECT_THAT(box, testing::EndsWith("; did you mean \"inc\\weapons.hpp\"?"));
    EXPECT_FALSE(Exists(temp / "mod/config.bin"));
}

// An error 5000 classes deep: the box's line names the first and last classes, as vantrelc's.
TEST_F(GameReadingTest, AnErrorDeepInClassesStaysALineInTheBox)
{
    std::string config;
    for (int i = 0; i < 5000; ++i) config += "class c" + std::to_string(i) + " {\n";
    config += "speed 5;\n";
    Start();
    TurnOn();
    Choose(MakeAddon(config));
    tk.btnMakeBin.Click();
    EXPECT_THAT(tk.stPopis.caption, testing::StartsWith("config.cpp:5001: Error on property speed - c"));
    EXPECT_TRUE(tk.stPopis.Fits(tk.stPopis.caption));
    tk.stPopis.Click();
    ASSERT_EQ(tk.app.boxes.size(), 1u);
    EXPECT_EQ(tk.app.boxes[0].Text, "config.cpp:5001:7: error: Error on property speed - c4999 - c4998 - c4997 - "
                                    "c4996 - c4995 - ... - c4 - c3 - c2 - c1 - c0: '=' expected after speed");
}

TEST_F(GameReadingTest, TheBoxShowsAHundredWarningsAndCountsTheRest)
{
    std::string config = "class A\n{\n";
    for (int i = 0; i < 150; ++i) config += "\tv" + std::to_string(i) + " = 1e+01" + std::to_string(i % 10) + ";\n";
    config += "};\n";
    Start();
    TurnOn();
    Choose(MakeAddon(config));
    tk.btnMakeBin.Click();
    EXPECT_EQ(tk.stPopis.caption, "Done, 150 warnings (click here)");
    tk.stPopis.Click();
    ASSERT_EQ(tk.app.boxes.size(), 1u);
    const std::string& text = tk.app.boxes[0].Text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
    EXPECT_THAT(text, testing::StartsWith("config.cpp:3:7: warning: read 1e+010 as a float [-Wloose-number]\n"));
    EXPECT_THAT(text, testing::EndsWith("\nconfig.cpp:102:8: warning: read 1e+019 as a float [-Wloose-number]\n"
                                        "config.cpp: note: 50 more warnings not shown"));
}

TEST_F(GameReadingTest, InTheModeAnyFileConvertsAndTheDialogOffersThem)
{
    const std::string source = temp / "mission/description.ext";
    WriteFile(source, "class Header { gameType = Coop; };\nrespawn = 3;\n");
    const std::vector<TFileFilter> plain{{"OFP files (*.CPP)", "*.cpp"}};
    Start();
    ASSERT_EQ(tk.odlgCPP.filters.size(), 1u);
    EXPECT_EQ(tk.odlgCPP.filters[0].Pattern, "*.cpp");
    Choose(source);
    EXPECT_TRUE(tk.btnMakeBin.enabled);
    tk.btnMakeBin.Click();
    EXPECT_EQ(tk.stPopis.caption, "") << "the plain reading converts only a .cpp";
    EXPECT_FALSE(Exists(temp / "mission/description.bin"));

    TurnOn();
    ASSERT_EQ(tk.odlgCPP.filters.size(), 2u);
    EXPECT_EQ(tk.odlgCPP.filters[0].Pattern, "*.cpp;*.ext;*.hpp;*.h");
    EXPECT_EQ(tk.odlgCPP.filters[1].Pattern, "*.*");
    tk.btnMakeBin.Click();
    EXPECT_EQ(tk.stPopis.caption, "Done.");
    EXPECT_EQ(ReadFile(temp / "mission/description.bin").substr(0, 4), std::string("\0raP", 4));

    tk.miGameReading.Click();
    EXPECT_EQ(tk.odlgCPP.filters.size(), 1u) << "off again: the plain filter";
    form.reset();
    tk.miGameReading.checked = false;
    WriteFile(tk.app.settingsPath, "[STARTUP]\r\nGameReading=1\r\n");
    Start();
    EXPECT_EQ(tk.odlgCPP.filters.size(), 2u) << "the mode read at start-up offers every file";
}

// A file that cannot be read or written ends the run with the system's reason on the status
// line, never "Conversion in progress ...", and the window stays usable.
TEST_F(GameReadingTest, InTheModeAFileFailureIsToldOnTheStatusLine)
{
    struct Case {
        const char* Name;
        std::function<void(const std::string& source)> Break;
        std::string Box;  // the box's one line, past "config.cpp: error: "
    };
    const Case cases[] = {
        {"the source is gone", [](const std::string& s) { fs::remove(fs::path(s)); }, "Cannot open file config.cpp: "},
        {"a source of 3 GB (sparse)",
         [](const std::string& s) { fs::resize_file(fs::path(s), std::uintmax_t{3} << 30); },
         "Cannot open file config.cpp: the file is larger than 2 GB"},
        {"a folder where the output goes",
         [&](const std::string&) { fs::create_directories(fs::path(temp / "mod/config.bin/x")); }, "Cannot "},
    };
    Start();
    TurnOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string source = temp / "mod/config.cpp";
        fs::remove_all(fs::path(temp / "mod"));
        WriteFile(source, "class A { x = 1; };\n");
        Choose(source);
        c.Break(source);
        tk.btnMakeBin.Click();
        EXPECT_TRUE(tk.app.errors.empty()) << "told on the status line, not in an error box";
        EXPECT_THAT(tk.stPopis.caption, testing::StartsWith("Cannot "));
        EXPECT_THAT(tk.stPopis.caption, testing::EndsWith(" (click here)"));
        EXPECT_TRUE(tk.stPopis.Fits(tk.stPopis.caption));
        EXPECT_TRUE(tk.btnMakeBin.enabled);
        EXPECT_TRUE(tk.btnOpen.enabled);
        EXPECT_FALSE(tk.app.busy);
        tk.stPopis.Click();
        ASSERT_EQ(tk.app.boxes.size(), 1u);
        EXPECT_THAT(tk.app.boxes[0].Text, testing::StartsWith("config.cpp: error: " + c.Box));
        EXPECT_EQ(tk.app.boxes[0].Text.find('\n'), std::string::npos);
        tk.app.boxes.clear();
        EXPECT_FALSE(Exists(temp / "mod/config.bin") && fs::is_regular_file(fs::path(temp / "mod/config.bin")));
    }
}

// Memory or another failure in the middle of a run: a final status, the window usable.
TEST_F(GameReadingTest, InTheModeAFailureDuringTheRunEndsItWithAStatus)
{
    struct Case {
        std::function<void()> Throw;
        std::string Status;
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, "Out of memory"},
        {[] { throw std::runtime_error("Cannot write to the disk"); }, "Cannot write to the disk"},
    };
    Start();
    TurnOn();
    Choose(MakeAddon("class A { x = 1; };\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Status);
        tk.app.onPump = c.Throw;
        tk.btnMakeBin.Click();
        tk.app.onPump = nullptr;
        EXPECT_EQ(tk.stPopis.caption, c.Status + " (click here)");
        EXPECT_TRUE(tk.app.errors.empty());
        EXPECT_TRUE(tk.btnMakeBin.enabled);
        EXPECT_FALSE(tk.app.busy);
        tk.stPopis.Click();
        ASSERT_EQ(tk.app.boxes.size(), 1u);
        EXPECT_EQ(tk.app.boxes[0].Text, "config.cpp: error: " + c.Status);
        tk.app.boxes.clear();
        EXPECT_FALSE(Exists(temp / "mod/config.bin"));
    }
}

// A .bin chosen in game reading would be its own output: refused, and the file kept.
TEST_F(GameReadingTest, InTheModeABinIsNotConvertedOntoItself)
{
    const std::string source = temp / "mod/config.bin";
    const std::string bytes("\0raP\x04\0\0\0\0", 9);
    WriteFile(source, bytes);
    Start();
    TurnOn();
    Choose(source);
    tk.btnMakeBin.Click();
    EXPECT_THAT(tk.stPopis.caption, testing::StartsWith("config.bin: its binarized config would"));
    EXPECT_THAT(tk.stPopis.caption, testing::EndsWith(" (click here)"));
    tk.stPopis.Click();
    ASSERT_EQ(tk.app.boxes.size(), 1u);
    EXPECT_THAT(tk.app.boxes[0].Text, HasSubstr("vantrelc -d"));
    EXPECT_EQ(ReadFile(source), bytes);
    EXPECT_TRUE(tk.app.errors.empty());
}

// The box counts columns in characters where the line is UTF-8, as editors do.
TEST_F(GameReadingTest, TheWarningsBoxCountsColumnsInCharacters)
{
    Start();
    TurnOn();
    Choose(MakeAddon("class A\n{\n\tn = \"Tan\xC4\x8D\xC3\xADk\"; v = 1e+010;\n\tm = \"Tan\xE8\xEDk\"; w = 1e+010;\n};\n"));
    tk.btnMakeBin.Click();
    tk.stPopis.Click();
    ASSERT_EQ(tk.app.boxes.size(), 1u);
    EXPECT_EQ(tk.app.boxes[0].Text, "config.cpp:3:20: warning: read 1e+010 as a float [-Wloose-number]\n"
                                    "config.cpp:4:20: warning: read 1e+010 as a float [-Wloose-number]");
}

TEST_F(GameReadingTest, AFileOnTheCommandLineIsTakenAsIfChosen)
{
    const std::string source = MakeAddon();
    bool checked = false;
    tk.loop = [&] {
        checked = true;
        EXPECT_EQ(tk.edtPath.text, source);
        EXPECT_TRUE(tk.btnMakeBin.enabled);
        EXPECT_EQ(frmMain->SourcePath, source);
        EXPECT_EQ(frmMain->TargetPath, temp / "mod/config.bin");
        EXPECT_EQ(Settings(), "[STARTUP]\nLastPath=" + (temp / "mod/") + "\n");
        EXPECT_EQ(tk.odlgCPP.initialDir, "") << "the dialog keeps the folder of the settings";
        // Before the window is first active: the picture shows Make BIN enabled already,
        // once, in black (a greyed caption is drawn twice, in white and grey).
        const auto& texts = tk.imgBkg.Shown->Texts;
        std::vector<TColor> make;
        for (const TTextOp& op : texts)
            if (op.Text == "Make BIN") make.push_back(op.Font.Color);
        EXPECT_EQ(make, std::vector<TColor>{clBlack});
        tk.btnMakeBin.Click();
        EXPECT_EQ(tk.stPopis.caption, "Error on property ") << "read plainly, the mode being off";
    };
    EXPECT_EQ(RunVantrel(tk, source), 0);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(tk.app.errors.empty());
}

TEST_F(GameReadingTest, ANameOnTheCommandLineThatIsNoFileChangesNothing)
{
    for (const std::string& name : {temp / "missing.cpp", temp / ""}) {
        SCOPED_TRACE(name);
        tk.loop = [&] {
            EXPECT_EQ(tk.edtPath.text, "");
            EXPECT_FALSE(tk.btnMakeBin.enabled);
            EXPECT_EQ(frmMain->SourcePath, "");
        };
        EXPECT_EQ(RunVantrel(tk, name), 0);
        EXPECT_FALSE(Exists(tk.app.settingsPath));
    }
}

// The box of 185 warnings was once 1704 pixels tall at y = -330, its button off the screen.
TEST(TextBoxPlace, FitsTheWorkAreaOverTheOwner)
{
    struct Case {
        int Width, Height;
        TPlace Owner, Work, Placed;
    };
    const Case cases[] = {
        {400, 200, {235, 116, 375, 202}, {0, 0, 1024, 738}, {223, 117, 400, 200}},
        {332, 1704, {235, 116, 375, 202}, {0, 0, 1024, 738}, {256, 8, 332, 722}},
        {2000, 900, {0, 0, 375, 202}, {0, 30, 800, 570}, {8, 38, 784, 554}},
        {500, 300, {700, 500, 375, 202}, {0, 0, 800, 600}, {292, 292, 500, 300}},
        {50, 20, {235, 116, 375, 202}, {0, 0, 1024, 738}, {272, 137, kTextBoxMinWidth, kTextBoxMinHeight}},
    };
    for (const Case& c : cases) {
        const TPlace p = TextBoxPlace(c.Width, c.Height, c.Owner, c.Work);
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        EXPECT_EQ(p.Left, c.Placed.Left);
        EXPECT_EQ(p.Top, c.Placed.Top);
        EXPECT_EQ(p.Width, c.Placed.Width);
        EXPECT_EQ(p.Height, c.Placed.Height);
        EXPECT_GE(p.Top, c.Work.Top);
        EXPECT_LE(p.Top + p.Height, c.Work.Top + c.Work.Height);
    }
}

TEST(GameReadingReport, TheStatusIsCutBetweenCharactersToFit)
{
    const auto fitsIn = [](std::size_t bytes) { return [bytes](std::string_view t) { return t.size() <= bytes; }; };
    EXPECT_EQ(FittedStatus("Done, 3 warnings", kClickHere, fitsIn(60)), "Done, 3 warnings (click here)");
    EXPECT_EQ(FittedStatus("Error on class A - B - C", kClickHere, fitsIn(34)), "Error on class A -\xE2\x80\xA6 (click here)");
    // Two-byte letters: never half of one before the ellipsis.
    const std::string letters = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // éééééé
    const std::string cut = FittedStatus(letters, kClickHere, fitsIn(21));
    EXPECT_EQ(cut, "\xC3\xA9\xC3\xA9\xE2\x80\xA6 (click here)");
    // A class path of a megabyte is cut to what a line can hold.
    const std::string huge(1 << 20, 'x');
    EXPECT_EQ(FittedStatus(huge, kClickHere, fitsIn(100)).size(), 100u);
}

TEST(GameReadingReport, PathsAreShownFromTheSourcesFolder)
{
    struct Case {
        const char* Path;
        const char* Folder;
        const char* Shown;
    };
#ifdef _WIN32
    const Case cases[] = {
        {"C:\\mods\\tank\\config.cpp", "C:\\mods\\tank\\", "config.cpp"},
        {"C:\\mods\\tank\\inc\\ammo.hpp", "C:\\mods\\tank\\", "inc\\ammo.hpp"},
        {"c:\\Mods\\tank/inc/ammo.hpp", "C:\\mods\\TANK\\", "inc\\ammo.hpp"},
        {"C:\\mods\\common\\s.hpp", "C:\\mods\\tank\\", "..\\common\\s.hpp"},
        {"C:\\mods\\tank\\.\\x.hpp", "C:\\mods\\tank\\", "x.hpp"},
        {"D:\\other\\x.hpp", "C:\\mods\\tank\\", "D:\\other\\x.hpp"},
        {"\\\\server\\share\\x.hpp", "C:\\mods\\", "\\\\server\\share\\x.hpp"},
    };
#else
    const Case cases[] = {
        {"/mods/tank/config.cpp", "/mods/tank/", "config.cpp"},
        {"/mods/tank/inc/ammo.hpp", "/mods/tank/", "inc/ammo.hpp"},
        {"/mods/tank//inc/./ammo.hpp", "/mods/tank/", "inc/ammo.hpp"},
        {"/mods/common/s.hpp", "/mods/tank/", "../common/s.hpp"},
        {"/mods/Tank/x.hpp", "/mods/tank/", "../Tank/x.hpp"},
        {"/other/x.hpp", "/mods/tank/", "/other/x.hpp"},
        {"rel/x.hpp", "/mods/", "rel/x.hpp"},
    };
#endif
    for (const Case& c : cases) EXPECT_EQ(RelativeToFolder(c.Path, c.Folder), c.Shown) << c.Path;
}

} // namespace
} // namespace vantrel::fake
