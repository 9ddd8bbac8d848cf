// File-name rules shared by the window and the command-line converter.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// Separators that end a folder part: '\' and ':' on Windows, '/' elsewhere.
bool IsPathSeparator(char c);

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
