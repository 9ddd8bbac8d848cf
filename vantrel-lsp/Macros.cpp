#include "Macros.h"

#include "Uri.h"

#include "vantrel/compiler/FileIO.h"
#include "vantrel/preprocess/Preprocessor.h"

#include <algorithm>
#include <set>

namespace vantrel::lsp {

namespace {

constexpr std::size_t kMaxFiles = 64;                       // includes followed for macros
constexpr std::size_t kMaxIncludeBytes = std::size_t{8} << 20;  // of one included file
constexpr int kMaxExpansionDepth = 16;
constexpr std::size_t kMaxExpansion = 64 * 1024;

bool IsIdent(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct TCollect {
    const TDocuments& Open;
    std::vector<TMacroDef> Out;
    std::set<std::string> Seen;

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
                    TFileBytes bytes = MapWholeFile(found);
                    if (bytes.View().size() > kMaxIncludeBytes) continue;
                    included = std::string(bytes.View());
                } catch (const std::exception&) {
                    continue;
                }
                includedUri = UriOfPath(AbsolutePath(found));
            }
            File(found, includedUri, included, MakeOutline(included));
        }
    }
};

// The body with each parameter replaced by its argument.
std::string Substitute(const TDefine& d, const std::vector<std::string>& args)
{
    if (!d.FunctionLike) return d.Body;
    std::string out;
    const std::string& b = d.Body;
    for (std::size_t i = 0; i < b.size();) {
        if (!IsIdent(b[i])) {
            out.push_back(b[i++]);
            continue;
        }
        std::size_t e = i;
        while (e < b.size() && IsIdent(b[e])) ++e;
        const std::string word = b.substr(i, e - i);
        const auto p = std::find(d.Params.begin(), d.Params.end(), word);
        const auto k = static_cast<std::size_t>(p - d.Params.begin());
        out += p != d.Params.end() && k < args.size() ? args[k] : word;
        i = e;
    }
    // "##" joins
    for (std::size_t k = out.find("##"); k != std::string::npos; k = out.find("##", k)) {
        std::size_t from = k, to = k + 2;
        while (from > 0 && out[from - 1] == ' ') --from;
        while (to < out.size() && out[to] == ' ') ++to;
        out.erase(from, to - from);
        k = from;
    }
    return out;
}

std::string ExpandText(const std::vector<TMacroDef>& macros, const std::string& text, int depth)
{
    if (depth >= kMaxExpansionDepth) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size() && out.size() < kMaxExpansion;) {
        if (text[i] == '"') {  // a string's inside is not expanded
            const std::size_t close = text.find('"', i + 1);
            const std::size_t end = close == std::string::npos ? text.size() : close + 1;
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        if (!IsIdent(text[i]) || (i > 0 && IsIdent(text[i - 1]))) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t e = i;
        while (e < text.size() && IsIdent(text[e])) ++e;
        const TMacroDef* m = FindMacro(macros, std::string_view(text).substr(i, e - i));
        if (!m) {
            out.append(text, i, e - i);
            i = e;
            continue;
        }
        std::vector<std::string> args;
        if (m->Define.FunctionLike) {
            if (!UseArguments(text, e, args)) {
                out.append(text, i, e - i);
                i = e;
                continue;
            }
            int level = 0;
            for (e = text.find('(', e); e < text.size(); ++e) {
                if (text[e] == '(') ++level;
                if (text[e] == ')' && --level == 0) {
                    ++e;
                    break;
                }
            }
        }
        out += ExpandText(macros, Substitute(m->Define, args), depth + 1);
        i = e;
    }
    return out;
}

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

std::string Expand(const std::vector<TMacroDef>& macros, const TMacroDef& macro, const std::vector<std::string>& args)
{
    std::vector<std::string> trimmed;
    for (std::string a : args) {
        while (!a.empty() && a.front() == ' ') a.erase(a.begin());
        while (!a.empty() && a.back() == ' ') a.pop_back();
        trimmed.push_back(std::move(a));
    }
    return ExpandText(macros, Substitute(macro.Define, trimmed), 1);
}

} // namespace vantrel::lsp
