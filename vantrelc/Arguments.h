// The program's arguments as UTF-8 strings.
#pragma once

#include <string>
#include <vector>

namespace vantrelc {

// The arguments after the program name. On Windows they come from the wide command line,
// so a name in any script arrives whole (argv holds them in the ANSI code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

} // namespace vantrelc
