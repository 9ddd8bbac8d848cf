// The file named on the program's command line: `vantrel.exe PATH`, which is also how
// Explorer starts it for a file dropped on its icon or opened with it.
#pragma once

#include <string>

namespace vantrel::win32 {

// The full path of the first argument, or empty when there is none.
std::string CommandLinePath();

} // namespace vantrel::win32
