#include "Documents.h"

#include "Uri.h"

namespace vantrel::lsp {

namespace {

void Keep(TDocument& doc, std::string text)
{
    doc.TooLarge = text.size() > kMaxDocumentBytes;
    if (doc.TooLarge) {
        doc.Text.clear();
        doc.Text.shrink_to_fit();
    } else {
        doc.Text = std::move(text);
    }
}

} // namespace

TDocument& TDocuments::Open(const std::string& uri, std::int64_t version, std::string text)
{
    TDocument& doc = byUri_[uri];
    doc.Uri = uri;
    doc.Version = version;
    doc.Path = PathOfUri(uri).value_or("");
    Keep(doc, std::move(text));
    if (!doc.Path.empty()) uriOfKey_[PathKey(doc.Path)] = uri;
    return doc;
}

bool TDocuments::Change(const std::string& uri, std::int64_t version, std::vector<TChange>& changes)
{
    const auto it = byUri_.find(uri);
    if (it == byUri_.end()) return false;
    TDocument& doc = it->second;
    doc.Version = version;
    for (TChange& change : changes) {
        if (!change.Range) {
            Keep(doc, std::move(change.Text));
            continue;
        }
        if (doc.TooLarge) continue;  // a piece of a text not held: nothing to apply it to
        const TTextIndex index(doc.Text);
        std::size_t from = index.OffsetOf(change.Range->first);
        std::size_t to = index.OffsetOf(change.Range->second);
        if (to < from) std::swap(from, to);
        if (doc.Text.size() - (to - from) + change.Text.size() > kMaxDocumentBytes) {
            doc.TooLarge = true;
            doc.Text = {};
            continue;
        }
        doc.Text.replace(from, to - from, change.Text);
    }
    return true;
}

void TDocuments::Close(const std::string& uri)
{
    const auto it = byUri_.find(uri);
    if (it == byUri_.end()) return;
    if (!it->second.Path.empty()) {
        const auto key = uriOfKey_.find(PathKey(it->second.Path));
        if (key != uriOfKey_.end() && key->second == uri) uriOfKey_.erase(key);
    }
    byUri_.erase(it);
}

const TDocument* TDocuments::Find(const std::string& uri) const
{
    const auto it = byUri_.find(uri);
    return it == byUri_.end() ? nullptr : &it->second;
}

const TDocument* TDocuments::FindPath(const std::string& path) const
{
    const auto key = uriOfKey_.find(PathKey(path));
    return key == uriOfKey_.end() ? nullptr : Find(key->second);
}

std::vector<const TDocument*> TDocuments::All() const
{
    std::vector<const TDocument*> all;
    for (const auto& [uri, doc] : byUri_) all.push_back(&doc);
    return all;
}

} // namespace vantrel::lsp
