#include "CommandLine.h"

#include "vantrel/support/Utf8.h"
#include "GdiHandles.h"

#include <shellapi.h>

#include <memory>
#include <vector>

namespace vantrel::win32 {

namespace {

struct TLocalFree {
    void operator()(LPWSTR* p) const { LocalFree(p); }
};

std::wstring FullPath(const std::wstring& path)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) return path;
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(length);
    }
}

} // namespace

std::string CommandLinePath() { return CommandLinePathOf(GetCommandLineW()); }

std::string CommandLinePathOf(const wchar_t* commandLine)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, TLocalFree> args(CommandLineToArgvW(commandLine, &count));
    if (!args || count < 2 || args.get()[1][0] == L'\0') return {};
    return Utf8FromWide(FullPath(args.get()[1]));
}

} // namespace vantrel::win32
