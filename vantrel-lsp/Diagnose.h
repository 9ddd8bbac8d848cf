// The diagnostics of one open buffer: its unsaved text read as the command-line converter
// reads a source by default (preprocessing with the include search from the file's folder,
// lenient reading, every lint), includes taken from the open buffers first, then the disk.
// Each message becomes a protocol diagnostic under the URI of the file it is in; one in an
// included file is shown at the #include line of the buffer too.
#pragma once

#include "Documents.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace vantrel::lsp {

// URI -> its diagnostics (a JSON array), the buffer's own URI always among them.
using TPublished = std::map<std::string, nlohmann::json>;

TPublished Diagnose(const TDocument& doc, const TDocuments& open);

// The range of one 1-based line and byte column in a text: the word that starts there
// (one character when none).
nlohmann::json RangeAt(const TTextIndex& text, std::int32_t line, std::int32_t column);

} // namespace vantrel::lsp
