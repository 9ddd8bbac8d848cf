// The settings file: where it lives, how one value is read and written.
#include "FormFixture.h"

#include "vantrel/Settings.h"

#include <gmock/gmock.h>

namespace vantrel::fake {
namespace {

// Checks the settings at three levels: ini text held in strings, TIniFile on disk, and the path
// XdgSettingsPath builds from a config folder and a home folder. IniWithValue returns a whole new
// text with one key set, and IniValue finds a key in a text or returns the default it was given.
// The disk tests work in a temporary folder and compare the complete file after their writes.
TEST(IniText, WritingReplacesOrAddsOneKeyAndKeepsTheRest)
{
    struct Case {
        const char* Before;
        const char* After;
    };
    // Line ends follow the text: one with \r\n gets \r\n. A new key goes before the blank line
    // that ends its section, and LastPath in [A] stays because the section must match too. A
    // missing section is appended after a blank line.
    const Case cases[] = {
        {"", "[STARTUP]\nLastPath=/v/\n"},
        {"[STARTUP]\nLastPath=/old/\n", "[STARTUP]\nLastPath=/v/\n"},
        {"[STARTUP]\r\nLastPath=/old/\r\nOther=1\r\n", "[STARTUP]\r\nLastPath=/v/\r\nOther=1\r\n"},
        {"; mine\n[startup]\n  lastpath = x \n", "; mine\n[startup]\nLastPath=/v/\n"},
        {"[A]\nk=1\n\n[STARTUP]\nOther=2\n\n[B]\nz=3\n",
         "[A]\nk=1\n\n[STARTUP]\nOther=2\nLastPath=/v/\n\n[B]\nz=3\n"},
        {"[A]\nLastPath=keep\n", "[A]\nLastPath=keep\n\n[STARTUP]\nLastPath=/v/\n"},
        {"[A]\nk=1", "[A]\nk=1\n\n[STARTUP]\nLastPath=/v/\n"},
        {"[STARTUP]", "[STARTUP]\nLastPath=/v/\n"},
        {"[X]\r\nk=1\r\n", "[X]\r\nk=1\r\n\r\n[STARTUP]\r\nLastPath=/v/\r\n"},
        {"garbage line\n[STARTUP]\n=odd\nLastPath=\n", "garbage line\n[STARTUP]\n=odd\nLastPath=/v/\n"},
    };
    for (const Case& c : cases) {
        const std::string after = IniWithValue(c.Before, "STARTUP", "LastPath", "/v/");
        EXPECT_EQ(after, c.After) << c.Before;
        // The default "?" turns a written key that cannot be found again into a mismatch.
        EXPECT_EQ(IniValue(after, "STARTUP", "LastPath", "?"), "/v/") << c.Before;
    }
}

TEST(IniText, ReadingIsTolerant)
{
    // Blanks around a value are dropped but those inside stay, as in "/a b/". A key outside the
    // section, behind ";" or under a header without its "]" gives the default.
    const std::pair<const char*, const char*> cases[] = {
        {"", "def"},
        {"[STARTUP]\nLastPath=C:\\Mods\\\n", "C:\\Mods\\"},
        {"[OTHER]\nLastPath=no\n[STARTUP]\n", "def"},
        {"LastPath=outside\n[STARTUP]\nx=1\n", "def"},
        {"\xEF\xBB\xBF[STARTUP]\r\n  LastPath =  /a b/  \r\n", "/a b/"},
        {"[STARTUP]\n;LastPath=commented\n", "def"},
        {"[ STARTUP ]\nLASTPATH=/x/", "/x/"},
        {"[STARTUP\nLastPath=/x/\n", "def"},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(IniValue(text, "STARTUP", "LastPath", "def"), value) << text;
}

TEST(IniFile, CreatesTheFolderAndTheFileAndLeavesNoTemporaryFile)
{
    TTempFolder temp;
    const std::string path = temp / "deep/er/vantrel.ini";
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("STARTUP", "LastPath", ""), "");
    ini.WriteString("STARTUP", "LastPath", "/one/");
    // A second object writes between two writes of ini. [Other] survives the last write only if
    // ini starts from the file's current text, not from what it read earlier.
    TIniFile(path).WriteString("Other", "k", "v");
    ini.WriteString("STARTUP", "LastPath", "/two/");
    EXPECT_EQ(ReadFile(path), "[STARTUP]\nLastPath=/two/\n\n[Other]\nk=v\n");
    EXPECT_EQ(ini.ReadString("STARTUP", "LastPath", ""), "/two/");
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(temp.Path() / "deep/er")) ++files;
    EXPECT_EQ(files, 1);
}

TEST(IniFile, AFailedWriteSaysWhereAndLeavesTheFile)
{
    TTempFolder temp;
    // A plain file stands where the folder is needed, so the folder cannot be created.
    WriteFile(temp / "plain", "x");
    const std::string blocked = temp / "plain/vantrel.ini";
    try {
        TIniFile(blocked).WriteString("STARTUP", "LastPath", "/a/");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + blocked);
    }
    // A value with a line break would break the file: refused, the file stays.
    const std::string path = temp / "vantrel.ini";
    TIniFile ini(path);
    ini.WriteString("STARTUP", "LastPath", "/a/");
    EXPECT_THROW(ini.WriteString("STARTUP", "LastPath", "/a\n[X]/"), std::runtime_error);
    EXPECT_EQ(ReadFile(path), "[STARTUP]\nLastPath=/a/\n");
}

TEST(SettingsPath, FollowsTheXdgRules)
{
    EXPECT_EQ(XdgSettingsPath("/cfg", "/home/u"), "/cfg/vantrel/vantrel.ini");
    EXPECT_EQ(XdgSettingsPath("/cfg/", "/home/u"), "/cfg/vantrel/vantrel.ini");
    // A null, empty or relative config folder falls back to .config under the home folder; with no
    // home folder either, the path is empty.
    EXPECT_EQ(XdgSettingsPath(nullptr, "/home/u"), "/home/u/.config/vantrel/vantrel.ini");
    EXPECT_EQ(XdgSettingsPath("", "/home/u"), "/home/u/.config/vantrel/vantrel.ini");
    EXPECT_EQ(XdgSettingsPath("relative", "/home/u"), "/home/u/.config/vantrel/vantrel.ini");
    EXPECT_EQ(XdgSettingsPath(nullptr, nullptr), "");
    EXPECT_EQ(XdgSettingsPath(nullptr, ""), "");
}

} // namespace
} // namespace vantrel::fake
