// The arguments on POSIX systems: argv as it is.
#include "Arguments.h"

namespace vantrelc {

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

} // namespace vantrelc
