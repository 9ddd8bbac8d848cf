// The path rules of Windows.
#include "FsPath.h"
#include "Paths.h"

#include "vantrel/text/AsciiCase.h"

#include <algorithm>
#include <cstdlib>

namespace vantrel {

std::vector<std::filesystem::path> HomeFolders()
{
    std::vector<std::filesystem::path> homes;
    for (const wchar_t* name : {L"USERPROFILE", L"HOME"})
        if (const wchar_t* value = _wgetenv(name); value && *value) homes.emplace_back(value);
    return homes;
}

bool IsPathSeparator(char c) { return c == '\\' || c == ':'; }

bool IsFolderSeparator(char c) { return c == '\\' || c == '/'; }

char NativeSeparator() { return '\\'; }

// The folders compared are ASCII-cased at most.
bool SameFileName(std::string_view a, std::string_view b) { return EqualsAsciiCaseless(a, b); }

std::string WithNativeSeparators(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool TooLongToList(const std::string& folder)
{
    std::error_code ec;
    return std::filesystem::absolute(PathFromUtf8(folder), ec).native().size() >= 260;
}

} // namespace vantrel
