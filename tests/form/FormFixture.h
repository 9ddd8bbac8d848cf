// A form on the fake toolkit, in a temporary folder of its own.
#pragma once

#include "FakeToolkit.h"
#include "vantrel/FormDesign.h"
#include "vantrel/MainFrm.h"
#include "vantrel/support/FsPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace vantrel::fake {

namespace fs = std::filesystem;

// A unique empty folder, removed with everything in it at the end.
class TTempFolder {
public:
    TTempFolder()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The clock only spreads the names; a folder that is already there (another run in
        // the same tick) is passed over, so the folder is always a fresh one.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (unsigned n = 0;; ++n) {
            path_ = fs::temp_directory_path() /
                    ("vantrel-form-" + std::string(info ? info->name() : "x") + "-" +
                     std::to_string(stamp) + "-" + std::to_string(n));
            if (fs::create_directory(path_)) break;
        }
    }
    ~TTempFolder()
    {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The full path of a name (UTF-8) inside the folder, with the platform's separators.
    std::string operator/(const std::string& name) const
    {
        return Utf8FromPath((path_ / PathFromUtf8(name)).make_preferred());
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

inline void WriteFile(const std::string& path, std::string_view bytes)
{
    fs::create_directories(PathFromUtf8(path).parent_path());
    std::ofstream out(PathFromUtf8(path), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(PathFromUtf8(path), ec);
}

// The program as it stands after start-up: title set, window made, FormCreate run.
class FormTest : public testing::Test {
protected:
    FormTest()
    {
        tk.app.settingsPath = temp / "settings/vantrel.ini";
    }

    // Start-up; settings may be prepared before.
    void Start()
    {
        tk.app.SetTitle(kAppTitle);
        form = std::make_unique<TfrmMain>(tk.app, tk.CreateMainWindow(MainFormDesign()));
        form->Create();
    }

    // The user picks a file in the dialog (or cancels with an empty name).
    void Choose(const std::string& path, bool confirm = true)
    {
        tk.odlgCPP.next = {confirm, path};
        tk.btnOpen.Click();
    }

    std::string Settings() const { return ReadFile(tk.app.settingsPath); }

    TTempFolder temp;
    TFakeToolkit tk;
    std::unique_ptr<TfrmMain> form;
};

} // namespace vantrel::fake
