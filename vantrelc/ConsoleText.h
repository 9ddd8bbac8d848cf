// The one place where vantrelc's texts reach standard output and standard error.
#pragma once

#include <cstdio>
#include <string_view>

namespace vantrelc {

// Writes UTF-8 text to stream (stdout or stderr) and flushes it. A Windows console gets it
// as wide characters, so that every name reads as it is, whatever the console's code page;
// a file, a pipe or a POSIX terminal gets the bytes.
void WriteText(std::FILE* stream, std::string_view text);

// True when stream is a terminal or a console (not a file or a pipe).
bool IsTerminal(std::FILE* stream);

// Started from Explorer (a double click, a file dropped on the icon) the program has a
// console of its own, which closes when it ends: then this waits for a key press, so that
// its lines can be read. Started from a console window or a script, or on POSIX, it
// returns at once.
void WaitIfConsoleClosesWithUs();

} // namespace vantrelc
