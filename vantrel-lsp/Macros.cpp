#include "Macros.h"

#include "Uri.h"

#include "vantrel/support/FileIO.h"
#include "vantrel/support/FsPath.h"
#include "vantrel/preprocess/Preprocessor.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <set>

namespace vantrel::lsp {

namespace {

constexpr std::size_t kMaxFiles = 64;                       // includes followed for macros
constexpr std::size_t kMaxIncludeBytes = std::size_t{32} << 20;  // of all the included files read
constexpr std::size_t kMaxExpansion = 64 * 1024;

struct TCollect {
    const TDocuments& Open;
    std::vector<TMacroDef> Out;
    std::set<std::string> Seen;
    std::size_t BytesRead = 0;

    void File(const std::string& path, const std::string& uri, const std::string& text, const TOutline& outline)
    {
        if (Seen.size() >= kMaxFiles) return;
        // #define and #include in text order: an include's macros come where it stands
        std::size_t d = 0, n = 0;
        while (d < outline.Defines.size() || n < outline.Includes.size()) {
            const bool defineFirst = n >= outline.Includes.size() ||
                                     (d < outline.Defines.size() && outline.Defines[d].Line.Begin < outline.Includes[n].Line.Begin);
            if (defineFirst) {
                Out.push_back({outline.Defines[d++], uri, text});
                continue;
            }
            const std::string& name = outline.Includes[n++].Name;
            if (path.empty()) continue;
            const std::string found = preprocess::FindInclude(name, path, {});
            if (found.empty() || !Seen.insert(PathKey(found)).second) continue;
            std::string included;
            std::string includedUri;
            if (const TDocument* doc = Open.FindPath(found)) {
                included = doc->Text;
                includedUri = doc->Uri;
            } else {
                try {
                    std::error_code ec;
                    const std::uintmax_t size = std::filesystem::file_size(PathFromUtf8(found), ec);
                    if (ec || size > kMaxIncludeBytes - BytesRead) continue;
                    included = ReadWholeFile(found);
                    BytesRead += std::min<std::size_t>(included.size(), kMaxIncludeBytes - BytesRead);
                } catch (const std::exception&) {
                    continue;
                }
                includedUri = UriOfPath(AbsolutePath(found));
            }
            File(found, includedUri, included, MakeOutline(included));
        }
    }
};

} // namespace

std::vector<TMacroDef> VisibleMacros(const TDocument& doc, const TOutline& outline, const TDocuments& open)
{
    TCollect collect{open, {}, {}};
    if (!doc.Path.empty()) collect.Seen.insert(PathKey(doc.Path));
    collect.File(doc.Path, doc.Uri, doc.Text, outline);
    return std::move(collect.Out);
}

const TMacroDef* FindMacro(const std::vector<TMacroDef>& macros, std::string_view name)
{
    for (auto it = macros.rbegin(); it != macros.rend(); ++it)
        if (it->Define.Name == name) return &*it;
    return nullptr;
}

bool UseArguments(std::string_view text, std::size_t at, std::vector<std::string>& args)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at >= text.size() || text[at] != '(') return false;
    int level = 0;
    std::string current;
    for (std::size_t i = at; i < text.size() && i < at + kMaxExpansion; ++i) {
        const char c = text[i];
        if (c == '(' && level++ == 0) continue;
        if (c == ')' && --level == 0) {
            args.push_back(current);
            return true;
        }
        if (c == ',' && level == 1) {
            args.push_back(current);
            current.clear();
            continue;
        }
        if (c == '\n') return false;
        current.push_back(c);
    }
    return false;
}

std::optional<std::string> ExpandUse(const std::vector<TMacroDef>& macros, const TMacroDef& macro,
                                     const std::vector<std::string>& args)
{
    // The preprocessing stage itself reads the use after every #define in view, each on a
    // line of its own: what it gives on the last line is the expansion.
    std::string text;
    for (const TMacroDef& m : macros) {
        text += "#define " + m.Define.Name;
        if (m.Define.FunctionLike) {
            text += '(';
            for (std::size_t i = 0; i < m.Define.Params.size(); ++i) text += (i ? "," : "") + m.Define.Params[i];
            text += ')';
        }
        text += ' ' + m.Define.Body + "\r\n";
    }
    text += macro.Define.Name;
    if (macro.Define.FunctionLike) {
        text += '(';
        for (std::size_t i = 0; i < args.size(); ++i) text += (i ? "," : "") + args[i];
        text += ')';
    }
    preprocess::TPreprocessOptions options;
    options.ReadFile = [](const std::string&) -> std::string { throw std::runtime_error("no file is read here"); };
    options.Warnings = 0;
    const preprocess::TPreprocessed pre = preprocess::Preprocess({"hover.cpp", text, 0, text.size()}, options);
    if (!pre.Error.empty()) return std::nullopt;
    const std::string_view out = pre.Unchanged ? std::string_view(text) : std::string_view(pre.Output);
    std::size_t line = 0, at = 0;
    while (line < macros.size() && at < out.size()) {
        const std::size_t nl = out.find('\n', at);
        if (nl == std::string_view::npos) return std::nullopt;
        at = nl + 1;
        ++line;
    }
    std::string_view last = out.substr(std::min(at, out.size()));
    while (!last.empty() && (last.front() == ' ' || last.front() == '\t' || last.front() == '\r' || last.front() == '\n')) last.remove_prefix(1);
    while (!last.empty() && (last.back() == ' ' || last.back() == '\t' || last.back() == '\r' || last.back() == '\n')) last.remove_suffix(1);
    return std::string(last.substr(0, kMaxExpansion));
}

} // namespace vantrel::lsp
