// The path rules of POSIX systems.
#include "FsPath.h"
#include "Paths.h"

#include <cstdlib>

namespace vantrel {

std::vector<std::filesystem::path> HomeFolders()
{
    std::vector<std::filesystem::path> homes;
    for (const char* name : {"HOME", "USERPROFILE"})
        if (const char* value = std::getenv(name); value && *value) homes.emplace_back(value);
    return homes;
}

bool IsPathSeparator(char c) { return c == '/'; }

bool IsFolderSeparator(char c) { return c == '/'; }

char NativeSeparator() { return '/'; }

bool SameFileName(std::string_view a, std::string_view b) { return a == b; }

std::string WithNativeSeparators(std::string path) { return path; }

bool TooLongToList(const std::string&) { return false; }

} // namespace vantrel
