#include "FsPath.h"

#include "Utf8.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vantrel {

namespace fs = std::filesystem;

#ifdef _WIN32

fs::path PathFromUtf8(std::string_view utf8) { return fs::path(WidenUtf8(utf8)); }

std::string Utf8FromPath(const fs::path& path) { return Utf8FromWide(path.native()); }

#else

fs::path PathFromUtf8(std::string_view utf8) { return fs::path(std::string(utf8)); }

std::string Utf8FromPath(const fs::path& path) { return path.native(); }

#endif

std::string FilePathKey(std::string_view utf8)
{
    const fs::path given = PathFromUtf8(utf8);
    std::error_code ec;
    fs::path key = fs::weakly_canonical(given, ec);
    if (ec || key.empty()) key = fs::absolute(given, ec).lexically_normal();
    if (key.empty()) return std::string(utf8);
#ifdef _WIN32
    const std::wstring& wide = key.native();
    std::wstring lower(wide.size(), L'\0');
    if (wide.empty() || LCMapStringW(LOCALE_INVARIANT, LCMAP_LOWERCASE, wide.data(), static_cast<int>(wide.size()),
                                     lower.data(), static_cast<int>(lower.size())) != static_cast<int>(wide.size()))
        lower = wide;
    return Utf8FromWide(lower);
#else
    return key.native();
#endif
}

} // namespace vantrel
