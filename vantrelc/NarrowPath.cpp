/*
 * Converts path names between narrow strings and std::filesystem::path. On Windows each direction
 * calls the system twice, first to measure and then to fill a string of that length; elsewhere the
 * bytes pass unchanged.
 */
#include "NarrowPath.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vantrelc {

#ifdef _WIN32

std::filesystem::path ToFsPath(const std::string& narrow)
{
    // The system call treats a length of 0 as an error, so an empty path is answered here.
    if (narrow.empty())
        return {};
    int length = MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()),
                                     nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(),
                        length);
    return std::filesystem::path(wide);
}

std::optional<std::string> ToNarrow(const std::filesystem::path& path)
{
    const std::wstring& wide = path.native();
    if (wide.empty())
        return std::string();
    // Without WC_NO_BEST_FIT_CHARS a missing character could become a similar one and the name
    // could mean another file; with it, lossy is set and the path refused.
    BOOL lossy = FALSE;
    int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                     static_cast<int>(wide.size()), nullptr, 0, nullptr, &lossy);
    if (length <= 0 || lossy)
        return std::nullopt;
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        narrow.data(), length, nullptr, nullptr);
    return narrow;
}

#else

std::filesystem::path ToFsPath(const std::string& narrow)
{
    return std::filesystem::path(narrow);
}

std::optional<std::string> ToNarrow(const std::filesystem::path& path)
{
    return path.string();
}

#endif

} // namespace vantrelc
