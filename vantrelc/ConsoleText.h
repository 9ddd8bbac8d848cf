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

// True when the program was started from Explorer (a double click, a file dropped on the
// icon): it has a console of its own, which closes when it ends. False when started from a
// console window or a script, and on POSIX.
bool InConsoleOfItsOwn();

// In a console of its own, waits for a key press, so that the program's lines can be read
// before the console closes; otherwise returns at once.
void WaitIfConsoleClosesWithUs();

} // namespace vantrelc
