// Temporary files that an interrupted program must not leave behind: the saves register
// their temporary file while it exists, and a signal (SIGINT, SIGTERM, SIGHUP) or, on
// Windows, Ctrl+C or the closing of the console removes every registered one before the
// program ends as it would have without the handler.
#pragma once

#include <string>

namespace vantrel {

// Installs the handlers, once; a signal that is ignored (nohup) stays ignored. Programs
// call it at their start; without it nothing changes but the registering.
void InstallTempFileCleanup();

// Registers a temporary file; gives the slot to unregister it with, or -1 when the table
// is full or the path too long (the file is then not removed on a signal).
int RegisterTempFile(const std::string& path);
void UnregisterTempFile(int slot);

// What the handlers do: removes every registered file. Safe in a signal handler.
void RemoveRegisteredTempFiles();

} // namespace vantrel
