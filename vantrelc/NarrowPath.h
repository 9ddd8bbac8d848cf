// The bridge between the narrow paths the converter library opens and std::filesystem.
// On Windows the library uses the ANSI file functions, while std::filesystem's narrow
// strings are UTF-8; converting through the ANSI code page here keeps both on one file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vantrelc {

// A narrow path as the library would open it.
std::filesystem::path ToFsPath(const std::string& narrow);
// The narrow form of a path found on disk; nullopt when its name has no such form (a
// character the ANSI code page lacks), so the library could not open it.
std::optional<std::string> ToNarrow(const std::filesystem::path& path);

} // namespace vantrelc
