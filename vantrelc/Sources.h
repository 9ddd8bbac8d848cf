// Turns the paths of the command line into the list of conversions to run.
#pragma once

#include "Options.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantrelc {

struct TSourceItem {
    std::string Display;          // the path as printed: as given, or as found below a folder
    std::string Source;           // the path handed to the converter
    std::string Target;           // where the binarized config goes
    std::uintmax_t Weight = 1;    // share of the whole batch in the progress display
    std::string Problem;          // non-empty: not converted; said on standard error
    int ProblemSeverity = 2;      // exit status the problem stands for (0: a notice)
    bool FoundInFolder = false;   // found below a folder given, not named by itself
};

// The platform's form of a path given by the user: on Windows '/' becomes '\', so that
// the converter's file-name rules (after the last '\' or ':') see the right root name.
std::string NativePath(std::string path);

// One item per source file, in the order given; a folder gives its .cpp files (any letter
// case) below it in sorted order. Paths that cannot be used become items with a Problem:
// what is not a regular file, and every source of a target that another source of the
// batch writes too. With -d the inputs are .bin files and the targets the .cpp beside them
// ("-" with -o -); with -o - when compiling, the target stays the .bin beside the source,
// which gives the root name.
std::vector<TSourceItem> CollectSources(const TCliOptions& options);

// One spelling per target file, so that two items writing one file are known as such.
std::string TargetKey(const std::string& target);

} // namespace vantrelc
