// What an addon's includes can reach: the folders of the include chain, the -I folders and
// the folder above the source (the mod's root), never a file system's root or a home
// folder, no hidden file from the mod's root, and nothing that ".." or a link leads out of
// them to. Every tree here is a temporary one with a home of its own; none reads the real
// system folders or home.
#include "PreprocessSupport.h"

#include "../compiler/TempFolder.h"

#include "vantrel/preprocess/Preprocessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace vantrel;
using namespace vantrel::test;
namespace fs = std::filesystem;

namespace {

const std::string kPathSeparator(1, static_cast<char>(fs::path::preferred_separator));

#ifdef _WIN32
constexpr const char* kHome = "USERPROFILE";
#else
constexpr const char* kHome = "HOME";
#endif

// Sets the home folder's variable for the test, and puts the old value back.
class THome {
public:
    explicit THome(const fs::path& home)
    {
        if (const char* old = std::getenv(kHome)) old_ = old;
        Set(home.string());
    }
    ~THome()
    {
        if (old_)
            Set(*old_);
        else
            Unset();
    }

private:
    static void Set(const std::string& value)
    {
#ifdef _WIN32
        _wputenv_s(fs::path(value).wstring().c_str(), fs::path(value).wstring().c_str());
        _putenv_s(kHome, value.c_str());
#else
        setenv(kHome, value.c_str(), 1);
#endif
    }
    static void Unset()
    {
#ifdef _WIN32
        _putenv_s(kHome, "");
#else
        unsetenv(kHome);
#endif
    }
    std::optional<std::string> old_;
};

// A user's home with secrets in it, a folder of mods in a project folder, and system folders
// beside the home that only the old climb to the root reached.
struct TUserTree {
    TTempFolder Tmp;
    std::string Source;
    TUserTree()
    {
        for (const char* folder : {"home/.aws", "home/proj/mods/.git", "home/proj/mods/addon/inc", "home/proj/mods/common",
                                   "etc", "windows"})
            fs::create_directories(Tmp.Path / folder);
        Tmp.Write("home/.aws/credentials", "secret = 1;");
        Tmp.Write("home/proj/.env", "secret = 2;");
        Tmp.Write("home/proj/mods/.env", "secret = 3;");
        Tmp.Write("home/proj/mods/.git/config", "secret = 4;");
        Tmp.Write("etc/os-release", "secret = 5;");
        Tmp.Write("etc/passwd", "root:x:0:0:root:/root:/bin/bash");
        Tmp.Write("windows/win.ini", "secret = 6;");
        Tmp.Write("home/proj/mods/common/shared.hpp", "shared = 1;");
        Tmp.Write("home/proj/mods/addon/inc/own.hpp", "own = 1;");
        Tmp.Write("home/proj/mods/addon/.hidden.hpp", "hidden = 1;");
        Source = Tmp.Write("home/proj/mods/addon/x.cpp", "");
    }
    std::string In(const std::string& relative) const
    {
        return (fs::absolute(Tmp.Path) / fs::path(relative).make_preferred()).lexically_normal().string();
    }
};

std::string Reason(const std::string& include, const TUserTree& tree, const TRunOptions& options = Preprocessing())
{
    const TModeRun r = RunSource("#include \"" + include + "\"", options, tree.Source);
    EXPECT_FALSE(r.Ok) << include;
    EXPECT_EQ(r.Where.Column, 10) << include;  // at the quoted name
    return r.Reason;
}

} // namespace

// Each of these once put a file of the user's into the .bin of a stranger's addon.
TEST(IncludeReach, AnAddonReadsNothingOutsideItsFolders)
{
    TUserTree tree;
    const THome home(tree.Tmp.Path / "home");
    const std::string addon = tree.In("home/proj/mods/addon");
    const std::string noHidden = "; the folder above the source (" + tree.In("home/proj/mods") + ") gives no hidden file";
    const auto tried = [&](const std::string& name) { return "not found; tried " + addon + kPathSeparator + name; };
    const auto leads = [&](const std::string& folder) {
        return "leads to " + tree.In(folder) + ", outside the folders searched; -I " + tree.In(folder) + " allows it";
    };
    const std::string above = tree.In("home/proj/mods") + kPathSeparator;
    const struct {
        std::string include, reason;
    } cases[] = {
        {".aws\\credentials", tried(".aws" + kPathSeparator + "credentials") + noHidden},
        {".env", tried(".env") + noHidden},                  // in the mod's root, and two folders up
        {".git\\config", tried(".git" + kPathSeparator + "config") + noHidden},
        {"etc\\os-release", tried("etc" + kPathSeparator + "os-release") + ", " + above + "etc" + kPathSeparator + "os-release"},
        {"etc\\passwd", tried("etc" + kPathSeparator + "passwd") + ", " + above + "etc" + kPathSeparator + "passwd"},
        {"windows\\win.ini", tried("windows" + kPathSeparator + "win.ini") + ", " + above + "windows" + kPathSeparator + "win.ini"},
        {"\\etc\\os-release", "not found; tried " + above + "etc" + kPathSeparator + "os-release"},
        {"/etc/os-release", "not found; tried " + above + "etc" + kPathSeparator + "os-release"},
        {"..\\..\\..\\..\\etc\\os-release", leads("etc")},
        {"../../../../etc/passwd", leads("etc")},
        {"..\\.env", leads("home/proj/mods")},               // a hidden file of the mod's root
        {"..\\.git\\config", leads("home/proj/mods/.git")},
        {"..\\..\\.env", leads("home/proj")},
        {"..\\..\\..\\.aws\\credentials", leads("home/.aws")},
        // the near name looks no further than the search either
        {"..\\..\\..\\..\\etc\\os-releas", "not found; tried " + tree.In("etc/os-releas") + ", " + tree.In("../etc/os-releas")},
    };
    for (const auto& c : cases) EXPECT_EQ(Reason(c.include, tree), c.reason) << c.include;
#ifdef _WIN32
    // a drive letter only where it lies in the folders of the search
    const std::string drive = tree.In("etc/os-release");
    EXPECT_EQ(Reason(drive, tree), leads("etc"));
    EXPECT_EQ(PreprocessSource("#include \"" + tree.In("home/proj/mods/addon/inc/own.hpp") + "\"", Preprocessing(), tree.Source).Text,
              "own = 1;");
#else
    // a link that leads out of the addon
    fs::create_directory_symlink(tree.Tmp.Path / "etc", tree.Tmp.Path / "home/proj/mods/addon/sys");
    EXPECT_EQ(Reason("sys\\passwd", tree), leads("etc"));
    fs::create_symlink(tree.Tmp.Path / "home/.aws/credentials", tree.Tmp.Path / "home/proj/mods/common/creds.hpp");
    EXPECT_EQ(Reason("common\\creds.hpp", tree), leads("home/.aws"));
#endif
}

// What real addons include keeps working: the addon's own files (hidden ones too), the mod's
// root, a shared folder beside the addon, and any folder the user allows with -I.
TEST(IncludeReach, TheModsOwnFoldersAndTheIncludeFoldersAreRead)
{
    TUserTree tree;
    const THome home(tree.Tmp.Path / "home");
    fs::create_directories(tree.Tmp.Path / "home/proj/mods/CONFIG/MyMod_Config");
    tree.Tmp.Write("home/proj/mods/CONFIG/MyMod_Config/cfgAmmo.h", "ammo = 1;");
    const std::string config = tree.Tmp.Write("home/proj/mods/CONFIG/MyMod_Config/config.cpp", "");
    EXPECT_EQ(PreprocessSource("#include \"MyMod_Config\\cfgAmmo.h\"", Preprocessing(), config).Text, "ammo = 1;");
    const struct {
        std::string include, text;
        std::vector<std::string> dirs;
    } cases[] = {
        {"inc\\own.hpp", "own = 1;", {}},
        {".hidden.hpp", "hidden = 1;", {}},                 // the addon's own hidden file
        {"common\\shared.hpp", "shared = 1;", {}},          // from the mod's root
        {"..\\common\\shared.hpp", "shared = 1;", {}},
        {"addon\\inc\\..\\inc\\own.hpp", "own = 1;", {}},
        {"..\\..\\..\\..\\etc\\os-release", "secret = 5;", {tree.In("etc")}},
        {"\\os-release", "secret = 5;", {tree.In("etc")}},
        {"..\\.env", "secret = 3;", {tree.In("home/proj/mods")}},
        {".aws\\credentials", "secret = 1;", {tree.In("home")}},
    };
    for (const auto& c : cases) {
        const TPreprocessedSource r = PreprocessSource("#include \"" + c.include + "\"", Preprocessing(c.dirs), tree.Source);
        EXPECT_EQ(r.Error, "") << c.include;
        EXPECT_EQ(r.Text, c.text) << c.include;
    }
}

// The folder above the source is searched unless it is a file system's root, the home
// folder or a folder that holds it.
TEST(IncludeReach, TheFolderAboveIsNeverARootOrAHome)
{
#ifdef _WIN32
    const THome home(fs::path("C:\\Users\\vt-nobody"));
    const struct {
        const char* source;
        const char* above;
    } cases[] = {
        {"C:\\config.cpp", ""},
        {"C:\\Addon\\config.cpp", ""},
        {"C:\\Mods\\Addon\\config.cpp", "C:\\Mods"},
        {"C:\\Users\\vt-nobody\\Addon\\config.cpp", ""},
        {"c:\\users\\VT-NOBODY\\Addon\\config.cpp", ""},
        {"C:\\Users\\Addon\\config.cpp", ""},
        {"C:\\Users\\vt-nobody\\Mods\\Addon\\config.cpp", "C:\\Users\\vt-nobody\\Mods"},
    };
#else
    const THome home(fs::path("/vt-nowhere/home/vt-nobody"));
    const struct {
        const char* source;
        const char* above;
    } cases[] = {
        {"/config.cpp", ""},
        {"/addon/config.cpp", ""},
        {"/vt-nowhere/addon/config.cpp", ""},                  // holds the home
        {"/vt-nowhere/home/addon/config.cpp", ""},
        {"/vt-nowhere/home/vt-nobody/addon/config.cpp", ""},
        {"/vt-nowhere/home/vt-nobody/mods/addon/config.cpp", "/vt-nowhere/home/vt-nobody/mods"},
        {"/vt-nowhere/mods/addon/config.cpp", "/vt-nowhere/mods"},
        {"/vt-nowhere/mods/addon/../addon/config.cpp", "/vt-nowhere/mods"},
    };
#endif
    for (const auto& c : cases) EXPECT_EQ(preprocess::IncludeFolderAbove(c.source), c.above) << c.source;
}
