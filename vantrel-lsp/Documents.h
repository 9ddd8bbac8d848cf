// The open buffers: their text as the editor holds it, unsaved changes included, kept
// under the URI the client sent and found again by the path the URI names.
#pragma once

#include "TextPositions.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::lsp {

// A buffer above this is kept out of memory: it is reported, not checked.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{32} << 20;

struct TDocument {
    std::string Uri;
    std::string Path;      // empty for a URI that names no file
    std::int64_t Version = 0;
    std::string Text;
    bool TooLarge = false;  // Text is empty: the buffer passed kMaxDocumentBytes
    // Where each line of Text starts, kept up to date change by change, so that a message
    // of many small changes does not index the whole text once per change.
    std::vector<std::size_t> LineStarts;
    bool Utf8 = true;  // Text is valid UTF-8 (as every text from a client is)
};

// One change of didChange: a range (incremental sync) or the whole text.
struct TChange {
    std::optional<std::pair<TPosition, TPosition>> Range;
    std::string Text;
};

class TDocuments {
public:
    TDocument& Open(const std::string& uri, std::int64_t version, std::string text);
    // false when the document is not open.
    bool Change(const std::string& uri, std::int64_t version, std::vector<TChange>& changes);
    void Close(const std::string& uri);
    const TDocument* Find(const std::string& uri) const;
    // The open buffer of a file, by its path.
    const TDocument* FindPath(const std::string& path) const;
    std::vector<const TDocument*> All() const;

private:
    std::map<std::string, TDocument> byUri_;
    std::map<std::string, std::string> uriOfKey_;
};

} // namespace vantrel::lsp
