// std::filesystem paths for the UTF-8 path strings the programs hold.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The path named by a UTF-8 string. On Windows std::filesystem reads a plain std::string in
// the C library's code page, so the name goes through UTF-16 here (see WidenUtf8).
std::filesystem::path PathFromUtf8(std::string_view utf8);
// A path's name as UTF-8; never fails (see Utf8FromWide).
std::string Utf8FromPath(const std::filesystem::path& path);

// One spelling per file, so that a file reached by two paths is known as one: the path made
// absolute and canonical as far as it exists, and on Windows, whose file systems ignore
// letter case, in lower case.
std::string FilePathKey(std::string_view utf8);

// The home folders the environment names: HOME, and USERPROFILE (Windows's), each where set;
// both on every system, as they cost nothing (one file per system).
std::vector<std::filesystem::path> HomeFolders();

} // namespace vantrel
