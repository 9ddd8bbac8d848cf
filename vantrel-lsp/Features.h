// The editor's requests on one open buffer, answered from its outline: document symbols,
// folding ranges, go to definition, hover and completion. Each gives the JSON result.
#pragma once

#include "Documents.h"

#include <nlohmann/json.hpp>

namespace vantrel::lsp {

nlohmann::json DocumentSymbols(const TDocument& doc);
nlohmann::json FoldingRanges(const TDocument& doc);
nlohmann::json Definition(const TDocument& doc, const TDocuments& open, TPosition at);
nlohmann::json Hover(const TDocument& doc, const TDocuments& open, TPosition at);
nlohmann::json Completion(const TDocument& doc, const TDocuments& open, TPosition at);

} // namespace vantrel::lsp
