#include "Arguments.h"

#ifdef _WIN32
#include "vantrel/compiler/Utf8.h"

#include <windows.h>
#include <shellapi.h>
#endif

namespace vantrelc {

#ifdef _WIN32

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(vantrel::Utf8FromWide(wide[i]));
    LocalFree(wide);
    return args;
}

#else

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

#endif

} // namespace vantrelc
