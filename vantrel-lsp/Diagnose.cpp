#include "Diagnose.h"

#include "Uri.h"

#include "vantrel/compiler/Converter.h"
#include "vantrel/model/ModelLints.h"
#include "vantrel/support/FileIO.h"

#include <charconv>
#include <memory>
#include <stdexcept>

namespace vantrel::lsp {

using nlohmann::json;

namespace {

enum TSeverity { kError = 1, kWarning = 2, kInformation = 3 };

json Range(TPosition from, TPosition to)
{
    return {{"start", {{"line", from.Line}, {"character", from.Character}}},
            {"end", {{"line", to.Line}, {"character", to.Character}}}};
}

bool WordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '.' ||
           u == '-' || u >= 0x80;
}

// The texts of the files a run's messages point into: open buffers as they are, other
// files read once from disk.
class TFileTexts {
public:
    TFileTexts(const TDocument& top, const TDocuments& open) : top_(top), open_(open) {}

    // The line index of a file, made once per check: many messages share a file.
    const TTextIndex& Index(const std::string& path)
    {
        const auto known = index_.find(path);
        if (known != index_.end()) return *known->second;
        std::string_view text;
        if (path == top_.Path || path.empty()) {
            text = top_.Text;
        } else if (const TDocument* doc = open_.FindPath(path)) {
            text = doc->Text;
        } else {
            std::string& bytes = disk_[path];
            try {
                bytes = ReadWholeFile(path);
            } catch (const std::exception&) {
            }
            text = bytes;
        }
        return *index_.emplace(path, std::make_unique<TTextIndex>(text)).first->second;
    }

    std::string UriOf(const std::string& path) const
    {
        if (path.empty() || path == top_.Path) return top_.Uri;
        if (const TDocument* doc = open_.FindPath(path)) return doc->Uri;
        return UriOfPath(AbsolutePath(path));
    }

private:
    const TDocument& top_;
    const TDocuments& open_;
    std::map<std::string, std::string> disk_;
    std::map<std::string, std::unique_ptr<TTextIndex>> index_;
};

// "included from PATH:LINE": the place of an #include in the chain of a location.
bool IncludePlace(const std::string& context, std::string& path, std::int32_t& line)
{
    constexpr std::string_view kLead = "included from ";
    if (!context.starts_with(kLead)) return false;
    const std::size_t colon = context.rfind(':');
    if (colon == std::string::npos || colon <= kLead.size()) return false;
    const char* first = context.data() + colon + 1;
    const char* last = context.data() + context.size();
    if (std::from_chars(first, last, line).ptr != last) return false;
    path = context.substr(kLead.size(), colon - kLead.size());
    return true;
}

class TBuilder {
public:
    TBuilder(const TDocument& doc, const TDocuments& open) : doc_(doc), texts_(doc, open) { out_[doc.Uri] = json::array(); }

    json LocationOf(const TSourceLocation& where)
    {
        return {{"uri", texts_.UriOf(where.File)}, {"range", RangeAt(texts_.Index(where.File), where.Line, where.Column)}};
    }

    json Related(const std::vector<TNote>& notes)
    {
        json related = json::array();
        for (const TNote& note : notes) related.push_back({{"location", LocationOf(note.Location)}, {"message", note.Text}});
        return related;
    }

    void Add(int severity, const TSourceLocation& where, const std::string& message, const std::string& code,
             const std::vector<TNote>& notes)
    {
        std::vector<TNote> all = where.Notes;
        all.insert(all.end(), notes.begin(), notes.end());
        json d = {{"range", RangeAt(texts_.Index(where.File), where.Line, where.Column)},
                  {"severity", severity},
                  {"source", "vantrel"},
                  {"message", message}};
        if (!code.empty()) d["code"] = code;
        if (!all.empty()) d["relatedInformation"] = Related(all);
        const std::string uri = texts_.UriOf(where.File);
        out_[uri].push_back(d);
        if (uri == doc_.Uri || where.Context.empty()) return;
        // shown in the buffer at its #include line
        std::string path;
        std::int32_t line = 0;
        if (!IncludePlace(where.Context.back(), path, line)) return;
        const TTextIndex& index = texts_.Index(doc_.Path);
        const std::size_t row = static_cast<std::size_t>(std::max(line, 1) - 1);
        if (severity != kError) {
            // the warnings of an include are counted at its line, not repeated there
            TIncludeWarnings& w = includeWarnings_[row];
            if (w.Related.size() < kRelatedShown) w.Related.push_back({{"location", LocationOf(where)}, {"message", message}});
            ++w.Count;
            return;
        }
        json atInclude = d;
        atInclude["range"] = Range({static_cast<std::int64_t>(row), 0},
                                   {static_cast<std::int64_t>(row), index.ColumnOf(row, index.Line(row).size())});
        atInclude["message"] = "in an included file: " + message;
        json related = json::array({{{"location", LocationOf(where)}, {"message", message}}});
        if (d.contains("relatedInformation"))
            for (const json& r : d["relatedInformation"]) related.push_back(r);
        atInclude["relatedInformation"] = related;
        out_[doc_.Uri].push_back(atInclude);
    }

    TPublished Take()
    {
        const TTextIndex& index = texts_.Index(doc_.Path);
        for (auto& [row, w] : includeWarnings_) {
            const auto r = static_cast<std::int64_t>(row);
            out_[doc_.Uri].push_back(
                {{"range", Range({r, 0}, {r, index.ColumnOf(row, index.Line(row).size())})},
                 {"severity", kInformation},
                 {"source", "vantrel"},
                 {"message", std::to_string(w.Count) + (w.Count == 1 ? " warning" : " warnings") + " in the included text"},
                 {"relatedInformation", std::move(w.Related)}});
        }
        includeWarnings_.clear();
        return std::move(out_);
    }

private:
    static constexpr std::size_t kRelatedShown = 20;
    struct TIncludeWarnings {
        std::size_t Count = 0;
        json Related = json::array();
    };
    std::map<std::size_t, TIncludeWarnings> includeWarnings_;  // by the #include's line
    const TDocument& doc_;
    TFileTexts texts_;
    TPublished out_;
};

// An include's bytes: its open buffer, else the file.
std::string ReadIncludeFrom(const TDocuments& open, const std::string& path)
{
    if (const TDocument* doc = open.FindPath(path)) {
        if (doc->TooLarge) throw std::runtime_error("its open buffer is too large to read");
        return doc->Text;
    }
    try {
        return ReadWholeFile(path);
    } catch (const TFileError& e) {
        throw std::runtime_error(e.Reason);
    }
}

} // namespace

json RangeAt(const TTextIndex& index, std::int32_t line, std::int32_t column)
{
    const std::size_t row = static_cast<std::size_t>(std::max(line, 1) - 1);
    const std::string_view bytes = index.Line(row);
    std::size_t from = static_cast<std::size_t>(std::max(column, 1) - 1);
    from = std::min(from, bytes.size());
    std::size_t to = from;
    while (to < bytes.size() && WordByte(bytes[to])) ++to;
    const auto r = static_cast<std::int64_t>(row);
    std::int64_t start = index.ColumnOf(row, from);
    std::int64_t end = index.ColumnOf(row, to);
    if (end == start) end = start + 1;
    return Range({r, start}, {r, end});
}

TPublished Diagnose(const TDocument& doc, const TDocuments& open)
{
    TBuilder out(doc, open);
    if (doc.TooLarge) {
        out.Add(kInformation, {doc.Path, 1, 1, {}, {}},
                "this buffer is larger than " + std::to_string(kMaxDocumentBytes >> 20) +
                    " MB: it is not checked while it is edited (vantrelc checks the saved file)",
                {}, {});
        return out.Take();
    }
    TRunOptions options;
    options.Write = false;
    options.Preprocess = true;
    options.Lenient = true;
    options.Warnings = kAllWarnings;
    options.Checks = model::ClassChecks();
    options.ReadInclude = [&open](const std::string& path) { return ReadIncludeFrom(open, path); };
    TConverter converter;
    TSilentHost host;
    // A buffer of an unsaved new file has no path: it is read as a file in the working folder.
    const std::string path = doc.Path.empty() ? "untitled.cpp" : doc.Path;
    TRunResult result;
    try {
        result = converter.CheckBytes(path, doc.Text, host, options);
    } catch (const std::bad_alloc&) {
        out.Add(kError, {doc.Path, 1, 1, {}, {}}, "out of memory while checking this buffer", {}, {});
        return out.Take();
    } catch (const std::exception& e) {
        out.Add(kError, {doc.Path, 1, 1, {}, {}}, e.what(), {}, {});
        return out.Take();
    }
    for (const TDiagnostic& w : result.Warnings) {
        TSourceLocation where = w.Location;
        if (where.File == path) where.File = doc.Path;
        out.Add(kWarning, where, w.Text, InfoOf(w.Kind).Name, w.Notes);
    }
    if (result.WarningCount > result.Warnings.size())
        out.Add(kInformation, {doc.Path, 1, 1, {}, {}},
                std::to_string(result.WarningCount - result.Warnings.size()) + " more warnings not shown", {}, {});
    if (!result.Compiled) {
        std::string message = host.GetStatus();
        if (!result.ErrorReason.empty()) message += ": " + result.ErrorReason;
        TSourceLocation where = result.ErrorPlace.Location;
        if (where.File == path) where.File = doc.Path;
        if (where.Line <= 0) where.Line = where.Column = 1;
        out.Add(kError, where, message, {}, result.ErrorNotes);
    }
    return out.Take();
}

} // namespace vantrel::lsp
