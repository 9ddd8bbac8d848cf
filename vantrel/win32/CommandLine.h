// The file named on the program's command line: `vantrel.exe PATH`, which is also how
// Explorer starts it for a file dropped on its icon or opened with it.
#pragma once

#include <string>

namespace vantrel::win32 {

// The full path of the first argument of the program's command line in UTF-8 (the wide
// command line: any letters Windows allows), or empty when there is none.
std::string CommandLinePath();
// The same for a command line given (the program's name first).
std::string CommandLinePathOf(const wchar_t* commandLine);

} // namespace vantrel::win32
