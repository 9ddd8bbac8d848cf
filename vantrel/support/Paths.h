// File-name rules shared by the window and the command-line converter.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// The system's own rules (one file per system):
// Separators that end a folder part: '\' and ':' on Windows, '/' elsewhere.
bool IsPathSeparator(char c);
// Separators between folder names: '\' and '/' on Windows, '/' elsewhere.
bool IsFolderSeparator(char c);
// The separator the system writes: '\' on Windows, '/' elsewhere.
char NativeSeparator();
// Whether two names within a folder name the same file: Windows ignores (ASCII) letter case.
bool SameFileName(std::string_view a, std::string_view b);
// The path with each '/' written as the system's separator.
std::string WithNativeSeparators(std::string path);
// Windows lists no folder whose path has 260 characters or more (the run-time's listing of
// one lists another folder, cut at that length): such a folder is reported, not read.
bool TooLongToList(const std::string& folder);


// The file-name part of a path (after its last separator).
std::string_view FileNamePart(std::string_view path);
// The extension: from the last '.' after the last separator, the '.' included; may be empty.
std::string_view ExtensionOf(std::string_view path);
// The path with its extension replaced by ".bin" (appended when there is none).
std::string TargetPathFor(std::string_view sourcePath);
// True when the extension is ".cpp" in any letter case.
bool HasSourceExtension(std::string_view path);
// The folder part up to and including the last separator, ending in the platform's
// folder separator.
std::string FolderOf(std::string_view path);

} // namespace vantrel
