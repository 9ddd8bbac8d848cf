// The path rules of POSIX systems.
#include "Paths.h"

namespace vantrel {

bool IsPathSeparator(char c) { return c == '/'; }

bool IsFolderSeparator(char c) { return c == '/'; }

char NativeSeparator() { return '/'; }

bool SameFileName(std::string_view a, std::string_view b) { return a == b; }

std::string WithNativeSeparators(std::string path) { return path; }

bool TooLongToList(const std::string&) { return false; }

} // namespace vantrel
