#include "ClassLookup.h"

#include <algorithm>
#include <unordered_set>

namespace vantrel::lsp {

namespace {

// Bodies seen in one lookup, to end on a base chain that loops.
struct TSeen {
    std::vector<int> Classes;
    bool Visit(int c)
    {
        if (std::find(Classes.begin(), Classes.end(), c) != Classes.end()) return false;
        Classes.push_back(c);
        return true;
    }
};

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

// Walks the view of a class header: stops when f returns true.
template <typename F>
void EachInView(const TOutline& o, int parent, std::size_t before, F&& f)
{
    TSeen outward;
    for (int body = parent;; ) {
        if (EachClassIn(o, body, before, f)) return;
        // the base chain of this body
        TSeen chain;
        chain.Visit(body);
        for (int cls = body; cls >= 0;) {
            const TEntry& e = o.Entries[static_cast<std::size_t>(cls)];
            if (e.Base.empty()) break;
            const int base = FindBase(o, e.Parent, e.Whole.Begin, e.Base);
            if (base < 0 || !chain.Visit(base)) break;
            if (EachClassIn(o, base, std::string_view::npos, f)) return;
            cls = base;
        }
        if (body < 0 || !outward.Visit(body)) return;
        before = o.Entries[static_cast<std::size_t>(body)].Whole.Begin;
        body = o.Entries[static_cast<std::size_t>(body)].Parent;
    }
}

thread_local int lookupDepth = 0;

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
    // a base chain's lookups nest; a loop through many classes ends here
    if (lookupDepth > 64) return -1;
    ++lookupDepth;
    int found = -1;
    EachInView(outline, parent, before, [&](int c) {
        if (outline.Entries[static_cast<std::size_t>(c)].Name != name) return false;
        found = c;
        return true;
    });
    --lookupDepth;
    return found;
}

std::vector<int> ClassesInView(const TOutline& outline, int parent, std::size_t before)
{
    std::vector<int> found;
    std::unordered_set<std::string_view> names;
    EachInView(outline, parent, before, [&](int c) {
        if (names.insert(outline.Entries[static_cast<std::size_t>(c)].Name).second) found.push_back(c);
        return false;
    });
    return found;
}

} // namespace vantrel::lsp
