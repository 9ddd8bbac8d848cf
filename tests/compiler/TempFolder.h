// A fresh folder per test, removed afterwards. Names and paths are UTF-8, as in the programs.
#pragma once

#include "vantrel/support/FsPath.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace vantrel::test {

class TTempFolder {
public:
    TTempFolder()
    {
        std::random_device rd;
        Path = std::filesystem::temp_directory_path() / ("vantrel-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(Path);
    }
    ~TTempFolder()
    {
        std::error_code ec;
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(Path, ec);
    }
    std::string File(const std::string& name) const { return Utf8FromPath(Path / PathFromUtf8(name)); }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path / PathFromUtf8(name), std::ios::binary) << bytes;
        return File(name);
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(PathFromUtf8(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t Count() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Path), {}));
    }
    std::filesystem::path Path;
};

} // namespace vantrel::test
