// The class path of an error text, kept to a line.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// A status whose class path is long (an error deep inside nested classes): its first and
// last few classes with "..." between, so that the line stays a line.
std::string ShortenedClassPath(std::string_view status);

} // namespace vantrel
