// The Windows backend's platform calls, for real under wine: the settings file through the
// profile-string functions, the DIB work bitmap and its text, the dialog filter, and the
// message pumping of a run. None of them needs a display.
#include "vantrel/win32/Application.h"
#include "vantrel/win32/CommandLine.h"
#include "vantrel/win32/DibBitmap.h"
#include "vantrel/win32/IniSettings.h"
#include "vantrel/win32/OpenDialog.h"
#include "vantrel/win32/SystemMenuItem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace vantrel::win32 {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A fresh folder of our own under the system's temporary folder.
class TempFolder {
public:
    TempFolder()
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        char name[MAX_PATH];
        GetTempFileNameA(base, "vtw", 0, name);  // makes a unique file; we want a folder
        DeleteFileA(name);
        CreateDirectoryA(name, nullptr);
        path_ = name;
    }
    ~TempFolder()
    {
        for (const std::string& file : files_) {
            SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(file.c_str());
        }
        RemoveDirectoryA(path_.c_str());
    }
    std::string File(const std::string& name)
    {
        files_.push_back(path_ + "\\" + name);
        return files_.back();
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- settings file ----------------------------------------------------------------------

TEST(ProfileIniFile, MissingFileSectionOrKeyGiveTheDefault)
{
    TempFolder folder;
    const std::string path = folder.File("vantrel.ini");
    TProfileIniFile ini(path);
    EXPECT_EQ(ini.ReadString("STARTUP", "LastPath", ""), "");

    std::ofstream(path, std::ios::binary) << "[OTHER]\r\nLastPath=x\r\n";
    EXPECT_EQ(ini.ReadString("STARTUP", "LastPath", "dflt"), "dflt");
}

TEST(ProfileIniFile, WriteCreatesTheFileAndKeepsOtherLines)
{
    TempFolder folder;
    const std::string path = folder.File("vantrel.ini");
    TProfileIniFile ini(path);
    ini.WriteString("STARTUP", "LastPath", "C:\\cfg\\");
    EXPECT_EQ(ini.ReadString("STARTUP", "LastPath", ""), "C:\\cfg\\");
    EXPECT_THAT(ReadAll(path), HasSubstr("[STARTUP]"));

    ini.WriteString("OTHER", "Key", "kept");
    ini.WriteString("STARTUP", "LastPath", "D:\\next\\");
    EXPECT_EQ(ini.ReadString("STARTUP", "LastPath", ""), "D:\\next\\");
    EXPECT_EQ(ini.ReadString("OTHER", "Key", ""), "kept");
    EXPECT_THAT(ReadAll(path), Not(HasSubstr("C:\\cfg\\")));
}

// The wide functions write an ASCII value into exactly the bytes the narrow ones wrote.
TEST(ProfileIniFile, AnAsciiValueGivesTheBytesOfTheNarrowFunctions)
{
    TempFolder folder;
    const std::string narrow = folder.File("narrow.ini"), wide = folder.File("wide.ini");
    for (const char* value : {"Z:\\tmp\\src\\", "C:\\Program Files\\mods\\"}) {
        ASSERT_TRUE(WritePrivateProfileStringA("STARTUP", "LastPath", value, narrow.c_str()));
        TProfileIniFile(wide).WriteString("STARTUP", "LastPath", value);
        EXPECT_EQ(ReadAll(wide), ReadAll(narrow)) << value;
    }
    ASSERT_TRUE(WritePrivateProfileStringA("STARTUP", "GameReading", "1", narrow.c_str()));
    TProfileIniFile(wide).WriteString("STARTUP", "GameReading", "1");
    EXPECT_EQ(ReadAll(wide), ReadAll(narrow));
    EXPECT_EQ(ReadAll(wide).substr(0, 9), "[STARTUP]");
}

// A folder in letters that no ANSI code page holds all of survives the file: it turns into
// UTF-16, with every other line kept.
TEST(ProfileIniFile, AnyLettersComeBackAndTheOtherLinesStay)
{
    TempFolder folder;
    const std::string path = folder.File("vantrel.ini");
    TProfileIniFile ini(path);
    ini.WriteString("STARTUP", "GameReading", "1");
    ini.WriteString("OTHER", "Key", "kept");
    const std::string folderName = "Z:\\P\xC5\x99\xC3\xAD" "davek \xE6\xBC\xA2\xE5\xAD\x97\\";  // Přídavek 漢字
    ini.WriteString("STARTUP", "LastPath", folderName);
    EXPECT_EQ(ini.ReadString("STARTUP", "LastPath", ""), folderName);
    EXPECT_EQ(TProfileIniFile(path).ReadString("STARTUP", "GameReading", ""), "1");
    EXPECT_EQ(ini.ReadString("OTHER", "Key", ""), "kept");
    EXPECT_EQ(ReadAll(path).substr(0, 2), "\xFF\xFE");
    // Later values, of any letters, stay in the same file.
    ini.WriteString("STARTUP", "LastPath", "C:\\plain\\");
    ini.WriteString("STARTUP", "LastPath", folderName + "inc\\");
    EXPECT_EQ(ini.ReadString("STARTUP", "LastPath", ""), folderName + "inc\\");
    EXPECT_EQ(ini.ReadString("OTHER", "Key", ""), "kept");
    // The same in a settings file that lies in such a folder.
    const std::string inner = folder.File("\xE6\xBC\xA2.ini");
    TProfileIniFile(inner).WriteString("STARTUP", "LastPath", folderName);
    EXPECT_EQ(TProfileIniFile(inner).ReadString("STARTUP", "LastPath", ""), folderName);
}

TEST(ProfileIniFile, LongValuesComeBackWhole)
{
    TempFolder folder;
    TProfileIniFile ini(folder.File("vantrel.ini"));
    const std::string longFolder = "C:\\" + std::string(5000, 'd') + "\\";
    ini.WriteString("STARTUP", "LastPath", longFolder);
    EXPECT_EQ(ini.ReadString("STARTUP", "LastPath", ""), longFolder);
}

TEST(ProfileIniFile, FailedWriteNamesTheFile)
{
    TempFolder folder;
    const std::string path = folder.File("missing-folder") + "\\vantrel.ini";
    TProfileIniFile ini(path);
    try {
        ini.WriteString("STARTUP", "LastPath", "C:\\");
        FAIL() << "the write into a missing folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
}

TEST(SettingsPath, TheProgramPathWithIni)
{
    struct Case {
        const char* program;
        const char* settings;
    } cases[] = {
        {"C:\\Tools\\vantrel.exe", "C:\\Tools\\vantrel.ini"},
        {"C:\\my.tools\\vantrel", "C:\\my.tools\\vantrel.ini"},  // a dot in the folder only
        {"C:vantrel.exe", "C:vantrel.ini"},
        {"\\\\server\\share\\v.1.exe", "\\\\server\\share\\v.1.ini"},
    };
    for (const Case& c : cases) EXPECT_EQ(SettingsPathFor(c.program), c.settings) << c.program;
    EXPECT_EQ(TWin32Application().SettingsPath(), SettingsPathFor(ProgramPath()));
    EXPECT_THAT(ProgramPath(), HasSubstr("win32_backend_tests"));
}

// ---- work bitmap ------------------------------------------------------------------------

TEST(DibBitmap, RowsAreTopDownWordsOfBlueGreenRed)
{
    TDibBitmap bitmap(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) bitmap.Row(y)[x] = 0x02FFFFFF;
    bitmap.Row(0)[1] = 0x02102030;  // red 0x10, green 0x20, blue 0x30
    bitmap.Row(2)[4] = 0x02000080;
    EXPECT_EQ(GetPixel(bitmap.Dc(), 1, 0), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(GetPixel(bitmap.Dc(), 4, 2), RGB(0, 0, 0x80));
    EXPECT_EQ(GetPixel(bitmap.Dc(), 0, 0), RGB(255, 255, 255));
}

TEST(DibBitmap, TransparentTextLeavesTheBackgroundBetweenGlyphs)
{
    TDibBitmap bitmap(120, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x) bitmap.Row(y)[x] = 0x02FFFFFF;
    bitmap.SetTransparentText();
    bitmap.SetFont(TFont{"MS Sans Serif", 8, true, clNavy});
    const int width = bitmap.TextWidth("Make BIN");
    const int height = bitmap.TextHeight("Make BIN");
    EXPECT_GT(width, 20);
    EXPECT_GE(height, 11);
    bitmap.TextOut(2, 2, "Make BIN");

    int navy = 0, untouched = 0, other = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x) {
            const std::uint32_t rgb = bitmap.Row(y)[x] & 0x00FFFFFF;
            if (rgb == 0x000080) ++navy;
            else if (bitmap.Row(y)[x] == 0x02FFFFFF) ++untouched;
            else ++other;
        }
    EXPECT_GT(navy, 20);                            // the glyphs, in the font's colour
    EXPECT_GT(untouched, 20 * 120 - width * height);  // no box filled behind the text
    EXPECT_EQ(other, 0);                             // hard pixels: no smoothing
}

TEST(DibBitmap, TextMayStartLeftOfTheBitmap)
{
    TDibBitmap bitmap(10, 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 10; ++x) bitmap.Row(y)[x] = 0x02FFFFFF;
    bitmap.SetTransparentText();
    bitmap.SetFont(TFont{"MS Sans Serif", 8, true, clBlack});
    bitmap.TextOut(-40, 0, "Created for OFP community");
    int black = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 10; ++x) black += (bitmap.Row(y)[x] & 0x00FFFFFF) == 0;
    EXPECT_GT(black, 0);  // the clipped middle of the line shows
}

// ---- dialog filter ----------------------------------------------------------------------

TEST(OpenDialogFilter, DescriptionAndPatternEachEndedThenOneMoreZero)
{
    // sizeof less the literal's own ending zero: the two zeros at the end are the filter's
    static constexpr char one[] = "OFP files (*.CPP)\0*.cpp\0\0";
    static constexpr char two[] = "Config files\0*.cpp;*.ext\0All files (*.*)\0*.*\0\0";
    EXPECT_EQ(FilterString({{"OFP files (*.CPP)", "*.cpp"}}), std::string(one, sizeof one - 1));
    EXPECT_EQ(FilterString({{"Config files", "*.cpp;*.ext"}, {"All files (*.*)", "*.*"}}),
              std::string(two, sizeof two - 1));
}

// ---- message pumping --------------------------------------------------------------------

TEST(ProcessMessages, HandlesWhatWaitsAndReturnsWithoutWaiting)
{
    TWin32Application application;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    PostThreadMessageA(GetCurrentThreadId(), WM_APP + 1, 0, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_APP + 2, 0, 0);
    application.ProcessMessages();
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    application.ProcessMessages();  // an empty queue: back at once
}

TEST(ProcessMessages, LeavesTheQuitRequestForTheMainLoop)
{
    TWin32Application application;
    PostQuitMessage(3);
    application.ProcessMessages();
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST(FileExists, FilesOnlyNotFolders)
{
    TempFolder folder;
    const std::string file = folder.File("a.cpp");
    std::ofstream(file) << "x";
    TWin32Application application;
    EXPECT_TRUE(application.FileExists(file));
    EXPECT_FALSE(application.FileExists(file + ".missing"));
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    EXPECT_FALSE(application.FileExists(temp));
}

// ---- the system menu's item -------------------------------------------------------------

TEST(SystemMenuItem, AddedAtTheEndCheckedByTheFormAndAnsweringItsCommandOnly)
{
    // A menu of its own stands in for the window's: the test needs no display.
    const HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, SC_CLOSE, "Close");
    const int before = GetMenuItemCount(menu);
    TSystemMenuItem item(menu, "Read as the game does");
    ASSERT_EQ(GetMenuItemCount(menu), before + 2);  // a separator, then the item
    char text[64] = "";
    GetMenuStringA(menu, kGameReadingCommand, text, sizeof(text), MF_BYCOMMAND);
    EXPECT_STREQ(text, "Read as the game does");
    EXPECT_EQ(GetMenuItemID(menu, before + 1), kGameReadingCommand);
    EXPECT_FALSE(GetMenuState(menu, kGameReadingCommand, MF_BYCOMMAND) & MF_CHECKED);
    item.SetChecked(true);
    EXPECT_TRUE(item.Checked());
    EXPECT_TRUE(GetMenuState(menu, kGameReadingCommand, MF_BYCOMMAND) & MF_CHECKED);
    item.SetChecked(false);
    EXPECT_FALSE(GetMenuState(menu, kGameReadingCommand, MF_BYCOMMAND) & MF_CHECKED);

    int clicks = 0;
    item.SetOnClick([&] { ++clicks; });
    EXPECT_TRUE(item.OnSysCommand(kGameReadingCommand));
    EXPECT_TRUE(item.OnSysCommand(kGameReadingCommand | 2));  // the system's low bits
    EXPECT_FALSE(item.OnSysCommand(SC_CLOSE));
    EXPECT_FALSE(item.OnSysCommand(SC_MINIMIZE));
    EXPECT_EQ(clicks, 2);
    DestroyMenu(menu);
}

// ---- the command line -------------------------------------------------------------------

TEST(CommandLine, TheFirstArgumentAsAFullPath)
{
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    std::string here(current);
    if (here.back() != '\\') here += '\\';
    const std::pair<const wchar_t*, std::string> cases[] = {
        {L"vantrel.exe", ""},
        {L"vantrel.exe \"\"", ""},
        {L"\"C:\\Program Files\\vantrel.exe\" \"C:\\mods\\my tank\\config.cpp\"",
         "C:\\mods\\my tank\\config.cpp"},
        {L"vantrel.exe C:\\mods\\a\\..\\b\\config.cpp second.cpp", "C:\\mods\\b\\config.cpp"},
        {L"vantrel.exe config.cpp", here + "config.cpp"},
    };
    for (const auto& [line, path] : cases) EXPECT_EQ(CommandLinePathOf(line), path) << path;
}

} // namespace
} // namespace vantrel::win32
