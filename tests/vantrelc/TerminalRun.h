// Runs vantrelc with its standard error on a pseudo-terminal, as a person at a terminal
// sees it (POSIX only).
#pragma once

#include "RunProcess.h"

#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
// Standard output goes to a file as with RunVantrelc; Err is what the terminal received,
// line ends as LF. env: variables set for the program (an empty value unsets one); TERM is
// xterm unless given.
TProcessResult RunVantrelcOnTerminal(const std::vector<std::string>& args, const TProcessOptions& options,
                                     const std::vector<std::pair<std::string, std::string>>& env = {});
#endif
