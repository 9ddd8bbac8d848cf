#include "Features.h"

#include "Macros.h"
#include "ClassLookup.h"
#include "Outline.h"
#include "Uri.h"

#include "vantrel/support/FsPath.h"
#include "vantrel/compiler/Numbers.h"
#include "vantrel/preprocess/Preprocessor.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_set>

namespace vantrel::lsp {

using nlohmann::json;

namespace {

// The protocol's symbol and completion kinds used here.
enum { kSymbolClass = 5, kSymbolProperty = 7, kSymbolArray = 18, kSymbolConstant = 14 };
enum { kItemClass = 7, kItemFile = 17, kItemFolder = 19, kItemConstant = 21 };

constexpr std::size_t kFoldListLines = 3;   // a list folds from this many lines on
constexpr std::size_t kMaxFolderEntries = 2000;

json Pos(const TTextIndex& index, std::size_t offset)
{
    const TPosition p = index.PositionOf(offset);
    return {{"line", p.Line}, {"character", p.Character}};
}

json Range(const TTextIndex& index, TSpan span)
{
    return {{"start", Pos(index, span.Begin)}, {"end", Pos(index, span.End)}};
}

json Location(const std::string& uri, const TTextIndex& index, TSpan span)
{
    return {{"uri", uri}, {"range", Range(index, span)}};
}

int SymbolKind(TEntryKind kind)
{
    switch (kind) {
    case TEntryKind::Class: return kSymbolClass;
    case TEntryKind::Array: return kSymbolArray;
    case TEntryKind::Define: return kSymbolConstant;
    default: return kSymbolProperty;
    }
}

// The reply stays of a size an editor takes: past this many symbols the rest are left out.
constexpr std::size_t kMaxSymbols = 100000;

json Symbol(const TOutline& o, const TTextIndex& index, int e, int depth, std::size_t& budget)
{
    --budget;
    const TEntry& entry = o.Entries[static_cast<std::size_t>(e)];
    json s = {{"name", entry.Name.empty() ? std::string("?") : entry.Name},
              {"kind", SymbolKind(entry.Kind)},
              {"range", Range(index, entry.Whole)},
              {"selectionRange", Range(index, entry.NameSpan)}};
    if (entry.Kind == TEntryKind::Class && !entry.Base.empty()) s["detail"] = ": " + entry.Base;
    else if (entry.Kind == TEntryKind::Property || entry.Kind == TEntryKind::Define)
        s["detail"] = entry.Value.substr(0, 80);
    json children = json::array();
    // the reply stays a bounded tree however deep the text nests
    if (depth < 64)
        for (const int c : entry.Children) {
            if (budget == 0) break;
            children.push_back(Symbol(o, index, c, depth + 1, budget));
        }
    if (!children.empty()) s["children"] = std::move(children);
    return s;
}

// What the position is on.
struct TContext {
    const TDocument& Doc;
    TTextIndex Index;
    TOutline Outline;
    std::size_t Offset;

    TContext(const TDocument& doc, TPosition at) : Doc(doc), Index(doc.Text), Outline(MakeOutline(doc.Text)), Offset(Index.OffsetOf(at)) {}

    std::string_view Word() const
    {
        const TSpan w = WordAt(Doc.Text, Offset);
        return std::string_view(Doc.Text).substr(w.Begin, w.End - w.Begin);
    }
    const TInclude* Include() const
    {
        for (const TInclude& inc : Outline.Includes)
            if (inc.Line.Contains(Offset)) return &inc;
        return nullptr;
    }
    // The class whose header's base name the position is on.
    const TEntry* BaseOf() const
    {
        for (const TEntry& e : Outline.Entries)
            if (e.Kind == TEntryKind::Class && !e.Base.empty() && e.BaseSpan.Contains(Offset)) return &e;
        return nullptr;
    }
    const TEntry* ClassNamed() const
    {
        for (const TEntry& e : Outline.Entries)
            if (e.Kind == TEntryKind::Class && e.NameSpan.Contains(Offset)) return &e;
        return nullptr;
    }
};

std::string BaseChain(const TOutline& o, const TEntry& cls)
{
    std::string chain = "class " + cls.Name;
    const TEntry* at = &cls;
    TClassView view(o);
    for (int steps = 0; !at->Base.empty() && steps < 32; ++steps) {
        const int base = view.FindBase(at->Parent, at->Whole.Begin, at->Base);
        chain += ": " + at->Base;
        if (base < 0) {
            chain += " (not declared before it in view)";
            break;
        }
        at = &o.Entries[static_cast<std::size_t>(base)];
    }
    return chain;
}

// The number token under the position: letters, digits and . + - $
TSpan NumberAt(std::string_view text, std::size_t offset)
{
    auto part = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
               c == '+' || c == '$' || c == '_';
    };
    offset = std::min(offset, text.size());
    std::size_t b = offset, e = offset;
    while (b > 0 && part(text[b - 1])) --b;
    while (e < text.size() && part(text[e])) ++e;
    return {b, e};
}

std::string NumberHover(std::string_view token)
{
    const TNumber n = ParseNumberToken(token);
    char line[160];
    if (n.Ok && n.IsFloat) {
        float value = std::bit_cast<float>(n.Bits);
        std::snprintf(line, sizeof line, "stored as a 32-bit float: %.9g (bits 0x%08X)", static_cast<double>(value), n.Bits);
        return line;
    }
    if (n.Ok) {
        std::snprintf(line, sizeof line, "stored as a 32-bit integer: %d", static_cast<int>(n.Bits));
        return line;
    }
    return n.IsFloat ? "not a float the game stores (read leniently as a string or a float, with a warning)"
                     : "not an integer the game stores (read leniently as a float or a string, with a warning)";
}

json Markdown(const std::string& text)
{
    return {{"contents", {{"kind", "markdown"}, {"value", text}}}};
}

std::string Fenced(const std::string& code) { return "```\n" + code + "\n```"; }

// The folder part typed so far of an #include name and the files in the search folders there.
json IncludeItems(const TDocument& doc, std::string_view typed)
{
    json items = json::array();
    if (doc.Path.empty()) return items;
    const std::size_t lastSeparator = typed.find_last_of("/\\");
    const std::string dirPart(lastSeparator == std::string_view::npos ? std::string_view() : typed.substr(0, lastSeparator + 1));
    std::string rel = dirPart;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    const char separator = dirPart.find('/') != std::string::npos ? '/' : '\\';
    std::vector<std::string> names;
    std::size_t budget = kMaxFolderEntries;
    for (const std::string& folder : preprocess::OwnIncludeFolders(doc.Path, {})) {
        std::error_code ec;
        const std::filesystem::path dir = PathFromUtf8(folder) / PathFromUtf8(rel);
        for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end && budget > 0;
             it.increment(ec), --budget) {
            const std::string name = Utf8FromPath(it->path().filename());
            if (std::find(names.begin(), names.end(), name) != names.end()) continue;
            std::error_code entryError;  // an entry that cannot be looked at is left out, the rest still listed
            const bool folderEntry = it->is_directory(entryError);
            if (!folderEntry && !it->is_regular_file(entryError)) continue;
            if (PathKey(Utf8FromPath(it->path())) == PathKey(doc.Path)) continue;
            names.push_back(name);
            items.push_back({{"label", folderEntry ? name + separator : name},
                             {"kind", folderEntry ? kItemFolder : kItemFile},
                             {"insertText", folderEntry ? name + separator : name}});
        }
    }
    return items;
}

} // namespace

json DocumentSymbols(const TDocument& doc)
{
    const TTextIndex index(doc.Text);
    const TOutline o = MakeOutline(doc.Text);
    json out = json::array();
    std::size_t budget = kMaxSymbols;
    for (const int e : o.Top) {
        if (budget == 0) break;
        out.push_back(Symbol(o, index, e, 0, budget));
    }
    return out;
}

json FoldingRanges(const TDocument& doc)
{
    const TTextIndex index(doc.Text);
    const TOutline o = MakeOutline(doc.Text);
    json out = json::array();
    auto fold = [&](TSpan span, std::size_t minLines, const char* kind) {
        const TPosition a = index.PositionOf(span.Begin), b = index.PositionOf(span.End);
        if (static_cast<std::size_t>(b.Line - a.Line + 1) < minLines) return;
        json r = {{"startLine", a.Line}, {"endLine", b.Line}};
        if (kind) r["kind"] = kind;
        out.push_back(r);
    };
    for (const TEntry& e : o.Entries) {
        if (e.Kind == TEntryKind::Class && e.HasBody) fold(e.Whole, 2, nullptr);
        if (e.Kind == TEntryKind::Array) fold(e.ValueSpan, kFoldListLines, nullptr);
    }
    for (const TSpan& c : o.Comments) fold(c, 2, "comment");
    return out;
}

json Definition(const TDocument& doc, const TDocuments& open, TPosition at)
{
    const TContext c(doc, at);
    if (const TInclude* inc = c.Include()) {
        if (doc.Path.empty()) return nullptr;
        const std::string found = preprocess::FindInclude(inc->Name, doc.Path, {});
        if (found.empty()) return nullptr;
        const TDocument* target = open.FindPath(found);
        const std::string uri = target ? target->Uri : UriOfPath(AbsolutePath(found));
        const json start = {{"line", 0}, {"character", 0}};
        return json{{"uri", uri}, {"range", {{"start", start}, {"end", start}}}};
    }
    if (const TEntry* cls = c.BaseOf()) {
        const int base = FindBase(c.Outline, cls->Parent, cls->Whole.Begin, cls->Base);
        if (base < 0) return nullptr;
        return Location(doc.Uri, c.Index, c.Outline.Entries[static_cast<std::size_t>(base)].NameSpan);
    }
    const std::string_view word = c.Word();
    if (word.empty()) return nullptr;
    const std::vector<TMacroDef> macros = VisibleMacros(doc, c.Outline, open);
    if (const TMacroDef* m = FindMacro(macros, word)) {
        if (m->Define.NameSpan.Contains(c.Offset) && m->Uri == doc.Uri) return nullptr;
        return Location(m->Uri, TTextIndex(m->Text), m->Define.NameSpan);
    }
    return nullptr;
}

json Hover(const TDocument& doc, const TDocuments& open, TPosition at)
{
    const TContext c(doc, at);
    if (const TInclude* inc = c.Include()) {
        if (doc.Path.empty()) return nullptr;
        const std::string found = preprocess::FindInclude(inc->Name, doc.Path, {});
        return Markdown(found.empty() ? "`" + inc->Name + "`: not found in the folders searched"
                                      : "reads `" + AbsolutePath(found) + "`");
    }
    const TSpan w = WordAt(doc.Text, c.Offset);
    const std::string_view word = c.Word();
    if (!word.empty()) {
        const std::vector<TMacroDef> macros = VisibleMacros(doc, c.Outline, open);
        if (const TMacroDef* m = FindMacro(macros, word)) {
            std::vector<std::string> args;
            if (m->Define.FunctionLike && !UseArguments(doc.Text, w.End, args) && !m->Define.NameSpan.Contains(c.Offset))
                return nullptr;  // the name alone is no use of a macro with parameters
            std::string head = "#define " + m->Define.Name;
            if (m->Define.FunctionLike) {
                head += '(';
                for (std::size_t i = 0; i < m->Define.Params.size(); ++i) head += (i ? "," : "") + m->Define.Params[i];
                head += ')';
            }
            std::string text = Fenced(head + " " + m->Define.Body);
            if (!m->Define.NameSpan.Contains(c.Offset) || m->Uri != doc.Uri) {
                const std::optional<std::string> expanded = ExpandUse(macros, *m, args);
                if (!expanded)
                    text += "\n\nthe preprocessing refuses this use";
                else if (*expanded == m->Define.Name)
                    text += "\n\nan integer constant of the config: kept in the binarized config's constant table, "
                            "and this use stays the text " + m->Define.Name;
                else
                    text += "\n\nexpands to:\n" + Fenced(*expanded);
            }
            return Markdown(text);
        }
    }
    const TEntry* cls = c.BaseOf();
    if (cls) {
        const int base = FindBase(c.Outline, cls->Parent, cls->Whole.Begin, cls->Base);
        if (base >= 0) return Markdown(Fenced(BaseChain(c.Outline, c.Outline.Entries[static_cast<std::size_t>(base)])));
        return Markdown(Fenced("class " + cls->Base) + "\n\nnot found among the classes in view here");
    }
    if ((cls = c.ClassNamed())) return Markdown(Fenced(BaseChain(c.Outline, *cls)));
    // a number of a value or a list
    const TSpan n = NumberAt(doc.Text, c.Offset);
    if (n.End > n.Begin) {
        const std::string_view token = std::string_view(doc.Text).substr(n.Begin, n.End - n.Begin);
        const char first = token.front();
        const bool inValue = std::any_of(c.Outline.Entries.begin(), c.Outline.Entries.end(), [&](const TEntry& e) {
            return (e.Kind == TEntryKind::Property || e.Kind == TEntryKind::Array) && e.ValueSpan.Contains(c.Offset);
        });
        if (inValue && ((first >= '0' && first <= '9') || first == '-' || first == '.')) {
            json h = Markdown("`" + std::string(token) + "`: " + NumberHover(token));
            h["range"] = Range(c.Index, n);
            return h;
        }
    }
    return nullptr;
}

json Completion(const TDocument& doc, const TDocuments& open, TPosition at)
{
    const TContext c(doc, at);
    json items = json::array();
    const std::size_t lineStart = std::min(c.Index.OffsetOf({at.Line, 0}), c.Offset);
    const std::string_view before = std::string_view(doc.Text).substr(lineStart, c.Offset - lineStart);
    // #include "dir\na|
    const std::size_t hash = before.find_first_not_of(" \t");
    if (hash != std::string_view::npos && before.substr(hash).starts_with("#include")) {
        const std::size_t quote = before.find_first_of("\"<", hash);
        if (quote == std::string_view::npos) return items;
        return IncludeItems(doc, before.substr(quote + 1));
    }
    // class X : Ba|
    {
        std::string_view head = before.substr(0, WordAt(before, before.size()).Begin);
        while (!head.empty() && (head.back() == ' ' || head.back() == '\t')) head.remove_suffix(1);
        if (!head.empty() && head.back() == ':') {
            head.remove_suffix(1);
            while (!head.empty() && (head.back() == ' ' || head.back() == '\t')) head.remove_suffix(1);
            const TSpan name = WordAt(head, head.size());
            std::string_view keyword = head.substr(0, name.Begin);
            while (!keyword.empty() && (keyword.back() == ' ' || keyword.back() == '\t')) keyword.remove_suffix(1);
            const std::size_t kw = keyword.size() >= 5 ? keyword.size() - 5 : 0;
            std::string lower(keyword.substr(kw));
            for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
            if (name.End > name.Begin && lower == "class") {
                const std::size_t headerAt = lineStart + kw;
                for (const int e : ClassesInView(c.Outline, ClassAt(c.Outline, headerAt), headerAt)) {
                    const TEntry& cls = c.Outline.Entries[static_cast<std::size_t>(e)];
                    json item = {{"label", cls.Name}, {"kind", kItemClass}};
                    if (!cls.Base.empty()) item["detail"] = ": " + cls.Base;
                    items.push_back(item);
                }
                return items;
            }
        }
    }
    const std::vector<TMacroDef> macros = VisibleMacros(doc, c.Outline, open);
    std::unordered_set<std::string_view> named;
    for (auto m = macros.rbegin(); m != macros.rend(); ++m) {  // the last #define of a name is the one in force
        if (!named.insert(m->Define.Name).second) continue;
        items.push_back({{"label", m->Define.Name}, {"kind", kItemConstant}, {"detail", m->Define.Body.substr(0, 80)}});
    }
    return items;
}

} // namespace vantrel::lsp
