#include "Outline.h"

#include <algorithm>

namespace vantrel::lsp {

namespace {

constexpr int kMaxDepth = 200;  // classes nested deeper are not listed

enum class TTok { End, Word, String, Punct };

struct TToken {
    TTok Kind = TTok::End;
    TSpan Span;
    char Punct = 0;
};

bool IsPunct(char c) { return c == '=' || c == '[' || c == ']' || c == '{' || c == '}' || c == ':' || c == ';' || c == ','; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsIdent(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool CaselessIs(std::string_view word, std::string_view lower)
{
    if (word.size() != lower.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((word[i] >= 'A' && word[i] <= 'Z' ? word[i] + 32 : word[i]) != lower[i]) return false;
    return true;
}

std::string_view TrimmedView(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

class TWalk {
public:
    TWalk(std::string_view text, TOutline& out) : t_(text), o_(out) {}

    void Run()
    {
        Body(-1, 0);
    }

private:
    std::string_view t_;
    TOutline& o_;
    std::size_t i_ = 0;
    std::size_t directivesDone_ = 0;

    bool AtLineStart(std::size_t at) const
    {
        while (at > 0 && (t_[at - 1] == ' ' || t_[at - 1] == '\t')) --at;
        return at == 0 || t_[at - 1] == '\n' || t_[at - 1] == '\r';
    }

    // The end of a directive's logical line (a "\" before the line end continues it).
    std::size_t LogicalLineEnd(std::size_t at) const
    {
        for (;;) {
            const std::size_t nl = t_.find('\n', at);
            if (nl == std::string_view::npos) return t_.size();
            std::size_t back = nl;
            if (back > 0 && t_[back - 1] == '\r') --back;
            if (back > 0 && t_[back - 1] == '\\') {
                at = nl + 1;
                continue;
            }
            return back;
        }
    }

    void Directive(std::size_t hash, std::size_t end, int parent)
    {
        std::size_t p = hash + 1;
        while (p < end && (t_[p] == ' ' || t_[p] == '\t')) ++p;
        std::size_t w = p;
        while (w < end && IsIdent(t_[w])) ++w;
        const std::string_view word = t_.substr(p, w - p);
        p = w;
        while (p < end && (t_[p] == ' ' || t_[p] == '\t')) ++p;
        if (word == "include") {
            if (p >= end || (t_[p] != '"' && t_[p] != '<')) return;
            const char close = t_[p] == '"' ? '"' : '>';
            const std::size_t q = t_.find(close, p + 1);
            const std::size_t nameEnd = q == std::string_view::npos || q > end ? end : q;
            o_.Includes.push_back({std::string(t_.substr(p + 1, nameEnd - p - 1)), {p + 1, nameEnd}, {hash, end}});
        } else if (word == "define") {
            std::size_t n = p;
            while (n < end && IsIdent(t_[n])) ++n;
            if (n == p) return;
            TDefine d;
            d.Name = std::string(t_.substr(p, n - p));
            d.NameSpan = {p, n};
            d.Line = {hash, end};
            std::size_t b = n;
            if (b < end && t_[b] == '(') {
                d.FunctionLike = true;
                const std::size_t close = t_.find(')', b);
                const std::size_t stop = close == std::string_view::npos || close > end ? end : close;
                std::string_view params = t_.substr(b + 1, stop - b - 1);
                while (!params.empty()) {
                    const std::size_t comma = std::min(params.find(','), params.size());
                    d.Params.emplace_back(TrimmedView(params.substr(0, comma)));
                    params.remove_prefix(std::min(comma + 1, params.size()));
                }
                b = stop < end ? stop + 1 : end;
            }
            // a continued line reads as one
            const std::string_view raw = TrimmedView(t_.substr(b, end - b));
            std::string body;
            for (std::size_t k = 0; k < raw.size(); ++k) {
                if (raw[k] == '\r') continue;
                if (raw[k] == '\\' && k + 1 < raw.size() && (raw[k + 1] == '\n' || raw[k + 1] == '\r')) {
                    body.push_back(' ');
                    while (k + 1 < raw.size() && (raw[k + 1] == '\n' || raw[k + 1] == '\r')) ++k;
                    continue;
                }
                body.push_back(raw[k]);
            }
            d.Body = std::move(body);
            TEntry e;
            e.Kind = TEntryKind::Define;
            e.Name = d.Name;
            e.NameSpan = d.NameSpan;
            e.Whole = d.Line;
            e.Value = d.Body;
            e.ValueSpan = {b, end};
            e.Parent = parent;
            Add(std::move(e));
            o_.Defines.push_back(std::move(d));
        }
    }

    int Add(TEntry e)
    {
        const int index = static_cast<int>(o_.Entries.size());
        const int parent = e.Parent;
        o_.Entries.push_back(std::move(e));
        (parent < 0 ? o_.Top : o_.Entries[static_cast<std::size_t>(parent)].Children).push_back(index);
        return index;
    }

    // Blanks, comments and directive lines; the directives are recorded once.
    void Skip(int parent)
    {
        while (i_ < t_.size()) {
            const char c = t_[i_];
            if (IsBlank(c)) {
                ++i_;
            } else if (c == '/' && i_ + 1 < t_.size() && t_[i_ + 1] == '/') {
                const std::size_t nl = t_.find('\n', i_);
                i_ = nl == std::string_view::npos ? t_.size() : nl;
            } else if (c == '/' && i_ + 1 < t_.size() && t_[i_ + 1] == '*') {
                const std::size_t close = t_.find("*/", i_ + 2);
                const std::size_t end = close == std::string_view::npos ? t_.size() : close + 2;
                if (i_ >= directivesDone_) {
                    o_.Comments.push_back({i_, end});
                    directivesDone_ = end;
                }
                i_ = end;
            } else if (c == '#' && AtLineStart(i_)) {
                const std::size_t end = LogicalLineEnd(i_);
                if (i_ >= directivesDone_) {
                    Directive(i_, end, parent);
                    directivesDone_ = end;
                }
                i_ = end;
            } else {
                return;
            }
        }
    }

    TToken Next(int parent)
    {
        Skip(parent);
        if (i_ >= t_.size()) return {TTok::End, {t_.size(), t_.size()}, 0};
        const std::size_t start = i_;
        const char c = t_[i_];
        if (IsPunct(c)) {
            ++i_;
            return {TTok::Punct, {start, i_}, c};
        }
        if (c == '"') {
            ++i_;
            while (i_ < t_.size()) {
                if (t_[i_] == '"') {
                    if (i_ + 1 < t_.size() && t_[i_ + 1] == '"') {
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                if (t_[i_] == '\n' || t_[i_] == '\r') break;
                ++i_;
            }
            return {TTok::String, {start, i_}, 0};
        }
        while (i_ < t_.size() && !IsBlank(t_[i_]) && !IsPunct(t_[i_]) && t_[i_] != '"' &&
               !(t_[i_] == '/' && i_ + 1 < t_.size() && (t_[i_ + 1] == '/' || t_[i_ + 1] == '*')))
            ++i_;
        return {TTok::Word, {start, i_}, 0};
    }

    TToken Peek(int parent)
    {
        const std::size_t at = i_;
        TToken tok = Next(parent);
        i_ = at;
        return tok;
    }

    std::string Text(TSpan s) const { return std::string(t_.substr(s.Begin, s.End - s.Begin)); }

    // A list from its "{": to the matching "}" (or the end); gives the end.
    std::size_t SkipList(int parent)
    {
        int depth = 1;
        for (;;) {
            const TToken tok = Next(parent);
            if (tok.Kind == TTok::End) return tok.Span.End;
            if (tok.Kind != TTok::Punct) continue;
            if (tok.Punct == '{') ++depth;
            if (tok.Punct == '}' && --depth == 0) return tok.Span.End;
        }
    }

    // The statements of a body up to its "}" (consumed) or the end; gives where "}" began.
    std::size_t Body(int parent, int depth)
    {
        for (;;) {
            const TToken tok = Next(parent);
            if (tok.Kind == TTok::End) return tok.Span.Begin;
            if (tok.Kind == TTok::Punct && tok.Punct == '}') return tok.Span.Begin;
            if (tok.Kind != TTok::Word) continue;
            if (CaselessIs(t_.substr(tok.Span.Begin, tok.Span.End - tok.Span.Begin), "class")) {
                Class(parent, tok, depth);
                continue;
            }
            Named(parent, tok);
        }
    }

    void Class(int parent, const TToken& keyword, int depth)
    {
        const TToken name = Peek(parent);
        if (name.Kind != TTok::Word) return;
        Next(parent);
        TEntry e;
        e.Kind = TEntryKind::Class;
        e.Name = Text(name.Span);
        e.NameSpan = name.Span;
        e.Whole = {keyword.Span.Begin, name.Span.End};
        e.Parent = parent;
        TToken tok = Peek(parent);
        if (tok.Kind == TTok::Punct && tok.Punct == ':') {
            Next(parent);
            const TToken base = Peek(parent);
            if (base.Kind == TTok::Word) {
                Next(parent);
                e.Base = Text(base.Span);
                e.BaseSpan = base.Span;
                e.Whole.End = base.Span.End;
            }
            tok = Peek(parent);
        }
        const int index = Add(std::move(e));
        if (tok.Kind == TTok::Punct && tok.Punct == ';') {
            Next(parent);
            o_.Entries[static_cast<std::size_t>(index)].Whole.End = tok.Span.End;
            return;
        }
        if (tok.Kind != TTok::Punct || tok.Punct != '{') return;
        Next(parent);
        const std::size_t bodyBegin = tok.Span.End;
        // too deep: its body is passed over unlisted, so the walk's stack stays bounded
        std::size_t close;
        if (depth < kMaxDepth) {
            close = Body(index, depth + 1);
        } else {
            const std::size_t end = SkipList(index);
            close = end > bodyBegin && t_[end - 1] == '}' ? end - 1 : end;
        }
        TEntry& cls = o_.Entries[static_cast<std::size_t>(index)];
        cls.HasBody = true;
        cls.Body = {bodyBegin, close};
        cls.Whole.End = std::min(close + 1, t_.size());
        const TToken semi = Peek(parent);
        if (semi.Kind == TTok::Punct && semi.Punct == ';') {
            Next(parent);
            o_.Entries[static_cast<std::size_t>(index)].Whole.End = semi.Span.End;
        }
    }

    void Named(int parent, const TToken& name)
    {
        TToken tok = Peek(parent);
        TEntry e;
        e.Name = Text(name.Span);
        e.NameSpan = name.Span;
        e.Whole = name.Span;
        e.Parent = parent;
        if (tok.Kind == TTok::Punct && tok.Punct == '[') {
            Next(parent);
            tok = Peek(parent);
            if (tok.Kind == TTok::Punct && tok.Punct == ']') {
                Next(parent);
                tok = Peek(parent);
            }
            e.Kind = TEntryKind::Array;
        }
        if (tok.Kind != TTok::Punct || tok.Punct != '=') return;
        Next(parent);
        tok = Peek(parent);
        if (tok.Kind == TTok::Punct && tok.Punct == '{') {
            Next(parent);
            e.Kind = TEntryKind::Array;
            e.ValueSpan = {tok.Span.Begin, SkipList(parent)};
            e.Whole.End = e.ValueSpan.End;
        } else if (e.Kind == TEntryKind::Array) {
            return;
        } else {
            // a value to the end of its line, its ";" or a "}"
            std::size_t end = i_;
            bool quoted = false;  // a ";" or "}" inside quotes ends nothing; the line end ends all
            while (end < t_.size() && t_[end] != '\n' && t_[end] != '\r' &&
                   (quoted || (t_[end] != ';' && t_[end] != '}'))) {
                if (t_[end] == '"') quoted = !quoted;
                ++end;
            }
            const std::size_t begin = std::min(tok.Span.Begin, end);
            std::size_t last = end;
            while (last > begin && IsBlank(t_[last - 1])) --last;
            e.ValueSpan = {begin, last};
            e.Value = Text(e.ValueSpan);
            e.Whole.End = last;
            i_ = std::max(i_, end);
        }
        Add(std::move(e));
        const TToken semi = Peek(parent);
        if (semi.Kind == TTok::Punct && semi.Punct == ';') {
            Next(parent);
            o_.Entries.back().Whole.End = semi.Span.End;
        }
    }
};

} // namespace

TOutline MakeOutline(std::string_view text)
{
    TOutline outline;
    TWalk(text, outline).Run();
    return outline;
}

TSpan WordAt(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    std::size_t b = offset, e = offset;
    while (b > 0 && IsIdent(text[b - 1])) --b;
    while (e < text.size() && IsIdent(text[e])) ++e;
    return {b, e};
}

} // namespace vantrel::lsp
