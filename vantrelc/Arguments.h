// The program's arguments as UTF-8 strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrelc {

// The arguments after the program name. On Windows they come from the wide command line,
// so a name in any script arrives whole (argv holds them in the ANSI code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// A Windows command line in which a quoted argument that ends in a backslash keeps it.
// The system's splitting reads `\"` as a quotation mark inside the argument, so that
// "C:\Mods\My Tank\" (what "%~dp0" gives in a batch file, or a drive root dropped on the
// icon) would swallow the rest of the line. A quotation mark can never be part of a
// Windows file name: where `\"` ends a quoted argument (a blank or the line's end follows)
// and that argument holds no quotation mark of its own yet, the backslash is doubled, so
// the system reads a backslash and the closing quote. Every other line stays as it is
// (-D "V=\"1.0\"" still defines V as "1.0").
std::wstring KeepTrailingBackslashes(std::wstring_view commandLine);

} // namespace vantrelc
