// What the two systems' halves of the file code share: the failures, the limits, and the
// name of a save's temporary file.
#pragma once

#include <cstddef>
#include <string>

namespace vantrel::fileio {

[[noreturn]] void FailOpen(const std::string& path, std::string reason);
[[noreturn]] void FailCreate(const std::string& path, std::string reason);

// A short name beside the target, whatever the target's length: a target name near the
// system's limit still has room for its temporary file.
std::string TempNameFor(const std::string& path);

inline constexpr char kNotRegular[] = "not a regular file (a pipe or a device)";

// Positions in a source are 32-bit, and a sparse file of zeros costs a stranger nothing to
// send: a file beyond this is refused before a byte of it is read.
inline constexpr unsigned long long kMaxFileBytes = 0x7FFFFFF0;
inline constexpr char kTooLarge[] = "the file is larger than 2 GB";

// Each system's own: the length of a path's folder part, its separator included, and the
// id of this process.
std::size_t FolderPartLength(const std::string& path);
unsigned long CurrentProcessId();

} // namespace vantrel::fileio
