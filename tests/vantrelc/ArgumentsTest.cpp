// The Windows command line: a quoted folder that ends in a backslash ("%~dp0" in a batch
// file, a drive root dropped on the icon) keeps it and ends where its quote ends, while
// quotation marks meant for an argument stay what they were.
#include "Arguments.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "vantrel/support/Utf8.h"

#include <windows.h>
#include <shellapi.h>
#endif

#include <string>
#include <vector>

namespace vantrelc {
namespace {

struct TLineCase {
    const wchar_t* Line;
    const wchar_t* Mended;  // nullptr: the line stays as it is
    std::vector<std::string> Arguments;
};

const TLineCase kLines[] = {
    {LR"(vantrelc.exe "C:\Mods\My Tank\")", LR"(vantrelc.exe "C:\Mods\My Tank\\")", {R"(C:\Mods\My Tank\)"}},
    {LR"(vantrelc.exe -q "C:\Mods\My Tank\" "D:\Addons\")", LR"(vantrelc.exe -q "C:\Mods\My Tank\\" "D:\Addons\\")",
     {"-q", R"(C:\Mods\My Tank\)", R"(D:\Addons\)"}},
    {LR"(vantrelc.exe "C:\"	--check)", LR"(vantrelc.exe "C:\\"	--check)", {R"(C:\)", "--check"}},
    {LR"("C:\Program Files\vantrelc.exe" "a b\")", LR"("C:\Program Files\vantrelc.exe" "a b\\")", {R"(a b\)"}},
    // what the system already reads as a backslash and a closing quote
    {LR"(vantrelc.exe "C:\Mods\\" x)", nullptr, {R"(C:\Mods\)", "x"}},
    // quotation marks inside an argument, written as the system wants them
    {LR"(vantrelc.exe -D "V=\"1.0\"" x.cpp)", nullptr, {"-D", R"(V="1.0")", "x.cpp"}},
    {LR"(vantrelc.exe -D "MSG=\"a\" b" x.cpp)", nullptr, {"-D", R"(MSG="a" b)", "x.cpp"}},
    {LR"(vantrelc.exe -D V=\"1\" x.cpp)", nullptr, {"-D", R"(V="1")", "x.cpp"}},
    {LR"(vantrelc.exe "a\"b c")", nullptr, {R"(a"b c)"}},
    {LR"(vantrelc.exe C:\Mods\ x)", nullptr, {R"(C:\Mods\)", "x"}},
};

TEST(WindowsCommandLine, AQuotedArgumentEndingInABackslashKeepsIt)
{
    for (const TLineCase& c : kLines) {
        const std::wstring line = c.Line;
        SCOPED_TRACE(std::string(line.begin(), line.end()));
        const std::wstring mended = KeepTrailingBackslashes(line);
        EXPECT_EQ(mended, c.Mended ? std::wstring(c.Mended) : line);
#ifdef _WIN32
        // and the system's own splitting of the mended line gives the arguments meant
        int count = 0;
        wchar_t** wide = CommandLineToArgvW(mended.c_str(), &count);
        ASSERT_NE(wide, nullptr);
        std::vector<std::string> args;
        for (int i = 1; i < count; ++i) args.push_back(vantrel::Utf8FromWide(wide[i]));
        LocalFree(wide);
        EXPECT_EQ(args, c.Arguments);
#endif
    }
}

} // namespace
} // namespace vantrelc
