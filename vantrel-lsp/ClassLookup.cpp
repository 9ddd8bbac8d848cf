#include "ClassLookup.h"

#include <algorithm>
#include <unordered_set>

namespace vantrel::lsp {

namespace {

const std::vector<int>& BodyOf(const TOutline& o, int cls)
{
    return cls < 0 ? o.Top : o.Entries[static_cast<std::size_t>(cls)].Children;
}

// The classes of a body, those before `before` only (all when before is npos), latest first.
template <typename F>
bool EachClassIn(const TOutline& o, int body, std::size_t before, F&& f)
{
    const std::vector<int>& entries = BodyOf(o, body);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const TEntry& e = o.Entries[static_cast<std::size_t>(*it)];
        if (e.Kind != TEntryKind::Class || e.Whole.Begin >= before) continue;
        if (f(*it)) return true;
    }
    return false;
}

// One lookup over an outline. The base of each class is found once and kept: a view holds
// the base chains of every enclosing body, which would otherwise be looked up again at each
// level, twice as often with each level of nesting.
class TLookup {
public:
    explicit TLookup(const TOutline& o) : o_(o), base_(o.Entries.size(), kUnknown) {}

    // The class a class's base names, -1 for none (or a loop of bases).
    int BaseOf(int cls)
    {
        const auto at = static_cast<std::size_t>(cls);
        if (base_[at] == kBusy) return -1;
        if (base_[at] != kUnknown) return base_[at];
        const TEntry& e = o_.Entries[at];
        if (e.Base.empty()) return base_[at] = -1;
        if (depth_ >= kMaxDepth) return -1;  // not kept: a shallower lookup may find it
        base_[at] = kBusy;
        ++depth_;
        int found = -1;
        EachInView(e.Parent, e.Whole.Begin, [&](int c) {
            if (o_.Entries[static_cast<std::size_t>(c)].Name != e.Base) return false;
            found = c;
            return true;
        });
        --depth_;
        return base_[at] = found;
    }

    // Walks the view of a class header: stops when f returns true.
    template <typename F>
    void EachInView(int parent, std::size_t before, F&& f)
    {
        for (int body = parent;;) {
            if (EachClassIn(o_, body, before, f)) return;
            // the base chain of this body, each class once
            std::unordered_set<int> chain{body};
            for (int cls = body; cls >= 0;) {
                const int base = BaseOf(cls);
                if (base < 0 || !chain.insert(base).second) break;
                if (EachClassIn(o_, base, std::string_view::npos, f)) return;
                cls = base;
            }
            if (body < 0) return;
            before = o_.Entries[static_cast<std::size_t>(body)].Whole.Begin;
            body = o_.Entries[static_cast<std::size_t>(body)].Parent;
        }
    }

private:
    static constexpr int kUnknown = -2;
    static constexpr int kBusy = -3;
    static constexpr int kMaxDepth = 256;  // lookups inside lookups, for the stack's sake
    const TOutline& o_;
    std::vector<int> base_;
    int depth_ = 0;
};

} // namespace

int ClassAt(const TOutline& outline, std::size_t offset)
{
    int found = -1;
    for (int body = -1;;) {
        int inner = -1;
        for (const int c : BodyOf(outline, body)) {
            const TEntry& e = outline.Entries[static_cast<std::size_t>(c)];
            if (e.Kind == TEntryKind::Class && e.HasBody && offset >= e.Body.Begin && offset <= e.Body.End) {
                inner = c;
                break;
            }
        }
        if (inner < 0) return found;
        found = body = inner;
    }
}

int FindBase(const TOutline& outline, int parent, std::size_t before, std::string_view name)
{
    int found = -1;
    TLookup(outline).EachInView(parent, before, [&](int c) {
        if (outline.Entries[static_cast<std::size_t>(c)].Name != name) return false;
        found = c;
        return true;
    });
    return found;
}

std::vector<int> ClassesInView(const TOutline& outline, int parent, std::size_t before)
{
    std::vector<int> found;
    std::unordered_set<std::string_view> names;
    TLookup(outline).EachInView(parent, before, [&](int c) {
        if (names.insert(outline.Entries[static_cast<std::size_t>(c)].Name).second) found.push_back(c);
        return false;
    });
    return found;
}

} // namespace vantrel::lsp
