// The arguments on Windows: from the wide command line.
#include "Arguments.h"

#include "vantrel/support/Utf8.h"

#include <windows.h>
#include <shellapi.h>

namespace vantrelc {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    const std::wstring line = KeepTrailingBackslashes(GetCommandLineW());
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(line.c_str(), &count);
    if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(vantrel::Utf8FromWide(wide[i]));
    LocalFree(wide);
    return args;
}

} // namespace vantrelc
