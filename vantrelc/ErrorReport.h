// How vantrelc shows a source error: the first line as the window's status with the place
// of the fault, the chain of includes, and on request the source line with a caret and a
// hint at the likely cause.
#pragma once

#include "vantrel/compiler/Diagnostics.h"

#include <string>
#include <string_view>

namespace vantrelc {

// Bytes below 0x20 (other than none) and DEL as \xNN, so a source cannot drive the terminal.
std::string Escaped(std::string_view text);

// A status whose class path is long (an error deep inside nested classes): its first and
// last few classes with "..." between, so that the line stays a line.
std::string ShortenedClassPath(std::string_view status);

// "PATH:LINE:COLUMN: STATUS" and one "  included from PATH:LINE" line each (joined by
// line ends, none at the end). topSource/topDisplay: the top file's path as the run got it
// and as the user wrote it.
std::string ErrorLines(std::string_view status, const vantrel::TSourceLocation& where,
                       const std::string& topSource, const std::string& topDisplay);

// The fault's source line with a caret under its column, then any "hint:" lines; empty when
// the line cannot be read. lineText is the raw line of the file (without its line end).
std::string Snippet(std::string_view status, std::string_view lineText, int column, bool plain);

// The raw line `line` (1-based) of a file, or nothing when it cannot be read.
std::string ReadSourceLine(const std::string& path, int line, bool& ok);

} // namespace vantrelc
