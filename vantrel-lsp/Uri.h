// file: URIs and the paths they name (UTF-8 paths; on Windows with a drive letter).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::lsp {

// The path of a file: URI; nullopt for any other scheme or a malformed one.
std::optional<std::string> PathOfUri(std::string_view uri);
// The file: URI of an absolute path.
std::string UriOfPath(std::string_view path);
// A path made absolute, "." and ".." gone, one kind of slash.
std::string AbsolutePath(std::string_view path);
// A path in one spelling for comparing: absolute, "." and ".." gone, one kind of slash;
// on Windows without letter case.
std::string PathKey(std::string_view path);

} // namespace vantrel::lsp
