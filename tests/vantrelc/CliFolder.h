// The folders of a vantrelc test: a fresh work folder the program runs in, and one beside
// it where its output is collected; both removed afterwards.
#pragma once

#include "RunProcess.h"

#include "vantrel/support/FsPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
inline const std::string kSep = "\\";
#else
inline const std::string kSep = "/";
#endif

class TCliFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() / ("vantrelc-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root_ / "work");
        std::filesystem::create_directories(root_ / "io");
    }
    void TearDown() override
    {
        // files a test made unreadable go too
        std::error_code ec;
        for (auto& entry : std::filesystem::recursive_directory_iterator(root_, ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }

    // relative: UTF-8, as the program takes its arguments
    std::filesystem::path Path(const std::string& relative) const { return root_ / "work" / vantrel::PathFromUtf8(relative); }
    void Write(const std::string& relative, const std::string& bytes) const
    {
        std::filesystem::create_directories(Path(relative).parent_path());
        std::ofstream(Path(relative), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(Path(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }
    // unprivileged: POSIX, run as "nobody" when the tests run as root
    TProcessOptions Options(bool unprivileged = false) const
    {
        TProcessOptions options;
        options.WorkDir = root_ / "work";
        options.CaptureDir = root_ / "io";
        options.Unprivileged = unprivileged;
        return options;
    }
    TProcessResult Run(const std::vector<std::string>& args, bool unprivileged = false) const
    {
        return RunVantrelc(args, Options(unprivileged));
    }

    std::filesystem::path root_;
};
