// The window's states: start-up, file choice, runs and their failures.
#include "FormFixture.h"

#include "vantrel/Startup.h"
#include "vantrel/support/Paths.h"

#include <gmock/gmock.h>

namespace vantrel::fake {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

constexpr char kGoodSource[] = "class CfgTest\n{\n\tcrew = 3;\n};\n";

std::string Folder(const std::string& path) { return FolderOf(path); }

TEST_F(FormTest, StartUpShowsAnEmptyWindowWithMakeDisabled)
{
    Start();
    EXPECT_EQ(tk.app.Title(), "Vantrel v1.2");
    EXPECT_EQ(tk.design.Caption, "Vantrel v1.2");
    EXPECT_EQ(tk.edtPath.text, "");
    EXPECT_EQ(tk.stPopis.caption, "");
    EXPECT_FALSE(tk.btnMakeBin.enabled);
    EXPECT_TRUE(tk.btnOpen.enabled);
    EXPECT_EQ(tk.pbPrubeh.min, 0);
    EXPECT_EQ(tk.pbPrubeh.max, 100);
    EXPECT_EQ(tk.pbPrubeh.position, 0);
    EXPECT_FALSE(tk.app.busy);
    EXPECT_TRUE(tk.window.iconAssigned);
    EXPECT_EQ(tk.odlgCPP.description, "OFP files (*.CPP)");
    EXPECT_EQ(tk.odlgCPP.pattern, "*.cpp");
    EXPECT_EQ(tk.odlgCPP.initialDir, "");
    EXPECT_EQ(form->SourcePath, "");
    EXPECT_EQ(form->TargetPath, "");
    EXPECT_EQ(form->ShadePhase, 0);
    EXPECT_EQ(form->ShadeStep, 1);
    EXPECT_FALSE(form->Animating);
    // The first picture, at the control's size.
    EXPECT_EQ(tk.imgBkg.pictureWidth, 369);
    EXPECT_EQ(tk.imgBkg.pictureHeight, 156);
    EXPECT_EQ(tk.imgBkg.Assigns, 1);
    // No settings file is made at start-up.
    EXPECT_FALSE(Exists(tk.app.settingsPath));
    EXPECT_TRUE(tk.app.errors.empty());
}

TEST_F(FormTest, StartUpRunsThroughTheProgramsEntryPoint)
{
    WriteFile(tk.app.settingsPath, "[STARTUP]\r\nLastPath=" + (temp / "src") + "\r\n");
    bool loopRan = false;
    tk.loop = [&] {
        loopRan = true;
        ASSERT_NE(frmMain, nullptr);
        EXPECT_EQ(&frmMain->btnMakeBin, &tk.btnMakeBin);
        EXPECT_FALSE(tk.btnMakeBin.enabled);
        EXPECT_EQ(tk.odlgCPP.initialDir, temp / "src");
    };
    EXPECT_EQ(RunVantrel(tk), 0);
    EXPECT_TRUE(loopRan);
    EXPECT_EQ(tk.app.title, "Vantrel v1.2");
    EXPECT_EQ(frmMain, nullptr);
}

TEST_F(FormTest, ChoosingAnExistingFileEnablesMakeAndRemembersItsFolder)
{
    Start();
    const std::string source = temp / "mod/config.cpp";
    WriteFile(source, kGoodSource);
    tk.stPopis.caption = "old status";
    Choose(source);
    EXPECT_EQ(tk.edtPath.text, source);
    EXPECT_EQ(tk.stPopis.caption, "");
    EXPECT_TRUE(tk.btnMakeBin.enabled);
    EXPECT_EQ(form->SourcePath, source);
    EXPECT_EQ(form->TargetPath, temp / "mod/config.bin");
    const std::string folder = temp / "mod/";
    EXPECT_EQ(Folder(source), folder);
    EXPECT_EQ(Settings(), "[STARTUP]\nLastPath=" + folder + "\n");
    // The dialog's starting folder is set only at start-up.
    EXPECT_EQ(tk.odlgCPP.initialDir, "");
}

TEST_F(FormTest, ChoosingAMissingNameShowsItAndChangesNothingElse)
{
    Start();
    const std::string missing = temp / "nothing.cpp";
    Choose(missing);
    EXPECT_EQ(tk.edtPath.text, missing);
    EXPECT_EQ(form->SourcePath, missing);
    EXPECT_FALSE(tk.btnMakeBin.enabled);
    EXPECT_EQ(form->TargetPath, "");
    EXPECT_FALSE(Exists(tk.app.settingsPath));

    // After a good choice, a missing name keeps Make enabled and the old target.
    const std::string good = temp / "a.cpp";
    WriteFile(good, kGoodSource);
    Choose(good);
    const std::string settings = Settings();
    Choose(temp / "gone/b.cpp");
    EXPECT_TRUE(tk.btnMakeBin.enabled);
    EXPECT_EQ(form->TargetPath, temp / "a.bin");
    EXPECT_EQ(form->SourcePath, temp / "gone/b.cpp");
    EXPECT_EQ(Settings(), settings);
    // A folder is no file.
    Choose(temp / "gone");
    fs::create_directories(temp.Path() / "dir.cpp");
    Choose(temp / "dir.cpp");
    EXPECT_EQ(form->TargetPath, temp / "a.bin");
}

TEST_F(FormTest, CancellingAtStartClearsTheStatusOnly)
{
    Start();
    tk.stPopis.caption = "something";
    Choose("", false);
    EXPECT_EQ(tk.stPopis.caption, "");
    EXPECT_EQ(tk.edtPath.text, "");
    EXPECT_EQ(form->SourcePath, "");
    EXPECT_FALSE(tk.btnMakeBin.enabled);
    EXPECT_FALSE(Exists(tk.app.settingsPath));
}

TEST_F(FormTest, CancellingAfterAGoodChoiceKeepsItAndWritesTheFolderAgain)
{
    Start();
    const std::string source = temp / "m/config.cpp";
    WriteFile(source, kGoodSource);
    Choose(source);
    fs::remove(tk.app.settingsPath);
    tk.stPopis.caption = "Done.";
    Choose("ignored", false);
    EXPECT_EQ(tk.edtPath.text, source);
    EXPECT_EQ(form->SourcePath, source);
    EXPECT_TRUE(tk.btnMakeBin.enabled);
    EXPECT_EQ(tk.stPopis.caption, "");
    EXPECT_EQ(Settings(), "[STARTUP]\nLastPath=" + (temp / "m/") + "\n");
}

TEST_F(FormTest, TheDialogOpensWithAnEmptyNameEveryTime)
{
    Start();
    const std::string source = temp / "x.cpp";
    WriteFile(source, kGoodSource);
    Choose(source);
    Choose(source);
    Choose("", false);
    EXPECT_THAT(tk.odlgCPP.namesAtOpen, ElementsAre("", "", ""));
}

TEST_F(FormTest, ARunThatSucceedsWritesTheFileAndSaysDone)
{
    Start();
    const std::string source = temp / "test.cpp";
    WriteFile(source, kGoodSource);
    Choose(source);
    std::vector<std::pair<bool, bool>> buttonsDuringRun;
    std::vector<std::string> statusDuringRun;
    tk.app.onPump = [&] {
        buttonsDuringRun.emplace_back(tk.btnMakeBin.enabled, tk.btnOpen.enabled);
        statusDuringRun.push_back(tk.stPopis.caption);
        EXPECT_TRUE(tk.app.busy);
    };
    tk.btnMakeBin.Click();
    ASSERT_FALSE(buttonsDuringRun.empty());
    for (const auto& [make, open] : buttonsDuringRun) {
        EXPECT_FALSE(make);
        EXPECT_FALSE(open);
    }
    EXPECT_EQ(statusDuringRun.front(), "Conversion in progress ...");
    EXPECT_EQ(tk.stPopis.caption, "Done.");
    EXPECT_TRUE(tk.btnMakeBin.enabled);
    EXPECT_TRUE(tk.btnOpen.enabled);
    EXPECT_THAT(tk.app.cursorChanges, ElementsAre(true, false));
    // The range is the length of the prepared text: CR LF line ends, trailing ones trimmed.
    EXPECT_EQ(tk.pbPrubeh.max, int(std::string_view("class CfgTest\r\n{\r\n\tcrew = 3;\r\n};").size()));
    EXPECT_EQ(tk.pbPrubeh.position, tk.pbPrubeh.max);
    EXPECT_TRUE(tk.app.errors.empty());
    const std::string bin = ReadFile(temp / "test.bin");
    EXPECT_THAT(bin, StartsWith(std::string("\0raP", 4)));

    // The choice stays: a second click converts again and replaces the file.
    fs::remove(fs::path(temp / "test.bin"));
    tk.btnMakeBin.Click();
    EXPECT_EQ(ReadFile(temp / "test.bin"), bin);
    // The status keeps its text until the next click on Open.
    EXPECT_EQ(tk.stPopis.caption, "Done.");
    Choose("", false);
    EXPECT_EQ(tk.stPopis.caption, "");
}

TEST_F(FormTest, ARunStoppedByTheSourceShowsTheErrorAndWritesNothing)
{
    Start();
    const std::string source = temp / "bad.cpp";
    WriteFile(source, "weapons[] = 1;\n");
    WriteFile(temp / "bad.bin", "old");
    Choose(source);
    tk.btnMakeBin.Click();
    EXPECT_EQ(tk.stPopis.caption, "Error on array weapons");
    EXPECT_EQ(form->GetStatus(), "Error on array weapons");
    EXPECT_EQ(ReadFile(temp / "bad.bin"), "old");
    EXPECT_TRUE(tk.btnMakeBin.enabled);
    EXPECT_TRUE(tk.btnOpen.enabled);
    EXPECT_FALSE(tk.app.busy);
    EXPECT_EQ(tk.pbPrubeh.position, tk.pbPrubeh.max);
    EXPECT_TRUE(tk.app.errors.empty());
}

TEST_F(FormTest, ARunStoppedByAFileErrorGoesToTheErrorReport)
{
    Start();
    const std::string source = temp / "vanishing.cpp";
    WriteFile(source, kGoodSource);
    Choose(source);
    fs::remove(fs::path(source));
    tk.btnMakeBin.Click();
    ASSERT_EQ(tk.app.errors.size(), 1u);
    EXPECT_THAT(tk.app.errors[0].Text, HasSubstr(source));
    EXPECT_THAT(tk.app.errors[0].Text, testing::EndsWith("."));
    EXPECT_EQ(tk.app.errors[0].Caption, "Vantrel v1.2");
    EXPECT_EQ(tk.stPopis.caption, "Conversion in progress ...");
    EXPECT_TRUE(tk.btnMakeBin.enabled);
    EXPECT_TRUE(tk.btnOpen.enabled);
    EXPECT_FALSE(tk.app.busy);
    EXPECT_FALSE(Exists(temp / "vanishing.bin"));
}

TEST_F(FormTest, AClickOnAButtonDuringARunStartsNothing)
{
    Start();
    const std::string source = temp / "busy.cpp";
    WriteFile(source, kGoodSource);
    Choose(source);
    int dialogsBefore = tk.odlgCPP.shown;
    int nestedRuns = 0;
    tk.app.onPump = [&] {
        const auto before = tk.app.cursorChanges.size();
        tk.btnMakeBin.Click();
        tk.btnOpen.Click();
        if (tk.app.cursorChanges.size() != before) ++nestedRuns;
    };
    tk.btnMakeBin.Click();
    EXPECT_GT(tk.app.pumps, 0);
    EXPECT_EQ(nestedRuns, 0);
    EXPECT_EQ(tk.odlgCPP.shown, dialogsBefore);
    EXPECT_THAT(tk.app.cursorChanges, ElementsAre(true, false));
    EXPECT_EQ(tk.stPopis.caption, "Done.");
}

// Which chosen names start a run: the extension ".cpp" in any letter case, and nothing else.
TEST_F(FormTest, OnlyACppExtensionInAnyCaseStartsARun)
{
    Start();
    struct Case {
        const char* Name;
        const char* Target;
        bool Runs;
    };
    const Case cases[] = {
        {"a.CPP", "a.bin", true},         {"b.cpp", "b.bin", true},
        {"c.Cpp", "c.bin", true},         {"d.cpp.txt", "d.cpp.bin", false},
        {"e.cp", "e.bin", false},         {"dir.v2/noext", "dir.v2/noext.bin", false},
        {"f.txt", "f.bin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string source = temp / c.Name;
        WriteFile(source, kGoodSource);
        Choose(source);
        EXPECT_TRUE(tk.btnMakeBin.enabled);
        EXPECT_EQ(form->TargetPath, temp / c.Target);
        EXPECT_EQ(Settings(), "[STARTUP]\nLastPath=" + Folder(temp / c.Target) + "\n");
        tk.stPopis.caption = "unchanged";
        tk.btnMakeBin.Click();
        EXPECT_EQ(tk.stPopis.caption, c.Runs ? "Done." : "unchanged");
        EXPECT_EQ(Exists(temp / c.Target), c.Runs);
    }
    EXPECT_TRUE(tk.app.errors.empty());
}

TEST_F(FormTest, SettingsThatCannotBeSetUpAreSkipped)
{
    tk.app.settingsUnavailable = true;
    Start();
    const std::string source = temp / "s.cpp";
    WriteFile(source, kGoodSource);
    Choose(source);
    EXPECT_TRUE(tk.btnMakeBin.enabled);
    EXPECT_EQ(form->TargetPath, temp / "s.bin");
    EXPECT_EQ(tk.app.settingsOpened, 2);
    EXPECT_TRUE(tk.app.errors.empty());
}

TEST_F(FormTest, AFailedSettingsWriteIsReportedAndTheChoiceStands)
{
    WriteFile(temp / "blocker", "a file where the settings folder should be");
    tk.app.settingsPath = temp / "blocker/vantrel.ini";
    Start();
    const std::string source = temp / "s.cpp";
    WriteFile(source, kGoodSource);
    Choose(source);
    ASSERT_EQ(tk.app.errors.size(), 1u);
    EXPECT_EQ(tk.app.errors[0].Text, "Unable to write to " + tk.app.settingsPath + ".");
    EXPECT_EQ(tk.app.errors[0].Caption, "Vantrel v1.2");
    EXPECT_TRUE(tk.btnMakeBin.enabled);
    EXPECT_EQ(form->TargetPath, temp / "s.bin");
}

TEST(ErrorReport, AddsAFullStopAfterALastByteAboveIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Cannot open file x", "Cannot open file x."},
        {"Done.", "Done."},
        {"What?!", "What?!"},              // '!' sorts below '.'
        {"Closing )", "Closing )"},
        {"folder/", "folder/."},           // '/' sorts just above '.'
        {"caf\xE9", "caf\xE9."},           // bytes above 127 count as above
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ErrorReportText(in), out) << in;
}

} // namespace
} // namespace vantrel::fake
