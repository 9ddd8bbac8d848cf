#include "Documents.h"

#include "Uri.h"

#include <algorithm>

namespace vantrel::lsp {

namespace {

// The starts of the lines that begin in [first, last] of the text: after LF, after CR LF,
// after a CR alone. Scanning from one byte before `first` catches a break that ends there.
void LineStartsIn(std::string_view text, std::size_t first, std::size_t last, std::vector<std::size_t>& out)
{
    for (std::size_t i = first > 0 ? first - 1 : 0; i < text.size() && i < last; ++i) {
        std::size_t start = 0;
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        } else if (text[i] == '\n') {
            start = i + 1;
        } else {
            continue;
        }
        if (start >= first && start <= last) out.push_back(start);
    }
}

void Keep(TDocument& doc, std::string text)
{
    doc.TooLarge = text.size() > kMaxDocumentBytes;
    doc.LineStarts.assign(1, 0);
    if (doc.TooLarge) {
        doc.Text.clear();
        doc.Text.shrink_to_fit();
        return;
    }
    doc.Text = std::move(text);
    doc.Utf8 = IsValidUtf8(doc.Text);
    LineStartsIn(doc.Text, 1, doc.Text.size(), doc.LineStarts);
}

// The byte offset of a place, by the kept line starts (UTF-8 text: UTF-16 units counted on
// the one line only); the same as TTextIndex::OffsetOf.
std::size_t OffsetIn(const TDocument& doc, TPosition p)
{
    if (!doc.Utf8) return TTextIndex(doc.Text).OffsetOf(p);
    if (p.Line < 0) return 0;
    const auto line = static_cast<std::size_t>(p.Line);
    if (line >= doc.LineStarts.size()) return doc.Text.size();
    const std::size_t begin = doc.LineStarts[line];
    std::size_t end = line + 1 < doc.LineStarts.size() ? doc.LineStarts[line + 1] : doc.Text.size();
    while (end > begin && (doc.Text[end - 1] == '\n' || doc.Text[end - 1] == '\r')) --end;
    std::int64_t units = 0;
    std::size_t i = begin;
    while (i < end && units < p.Character) {
        const auto c = static_cast<unsigned char>(doc.Text[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const int width = n == 4 ? 2 : 1;
        if (units + width > p.Character) break;
        units += width;
        i += n;
    }
    return std::min(i, end);
}

// Text[from, from + oldLength) has become `inserted`: the line starts there are found
// again, those after it move.
void Replace(TDocument& doc, std::size_t from, std::size_t oldLength, const std::string& inserted)
{
    doc.Text.replace(from, oldLength, inserted);
    if (doc.Utf8) doc.Utf8 = IsValidUtf8(inserted);
    std::vector<std::size_t>& starts = doc.LineStarts;
    const std::size_t removeFrom = std::max<std::size_t>(from, 1);
    const std::size_t removeTo = from + oldLength + 1;  // a break that ended just after the change
    const auto first = std::lower_bound(starts.begin(), starts.end(), removeFrom);
    const auto last = std::upper_bound(first, starts.end(), removeTo);
    const std::size_t at = static_cast<std::size_t>(first - starts.begin());
    std::vector<std::size_t> found;
    LineStartsIn(doc.Text, removeFrom, from + inserted.size() + 1, found);
    std::vector<std::size_t> tail(last, starts.end());
    for (std::size_t& s : tail) s = s - oldLength + inserted.size();
    starts.resize(at);
    starts.insert(starts.end(), found.begin(), found.end());
    starts.insert(starts.end(), tail.begin(), tail.end());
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
        std::size_t from = OffsetIn(doc, change.Range->first);
        std::size_t to = OffsetIn(doc, change.Range->second);
        if (to < from) std::swap(from, to);
        if (doc.Text.size() - (to - from) + change.Text.size() > kMaxDocumentBytes) {
            doc.TooLarge = true;
            doc.Text = {};
            doc.LineStarts.assign(1, 0);
            continue;
        }
        Replace(doc, from, to - from, change.Text);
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
