#include "BaseLookup.h"

#include "EditDistance.h"

#include <algorithm>
#include <bit>
#include <set>
#include <string>
#include <unordered_set>

namespace vantrel::model {

namespace {

// Enough for every real config many times over (a lookup takes a few steps per class of
// its way out), and a bound on what a source built to be slow can cost.
constexpr std::int64_t kLookupBudget = 50'000'000;
// Base chains within base chains: a depth no real config reaches.
constexpr unsigned kMaxDepth = 256;

} // namespace

TBaseLookup::TBaseLookup(const TClassModel& model)
    : model_(model), hashes_(model.Classes.size()), sameName_(model.Classes.size(), kNoClass),
      bases_(model.Classes.size(), kNotDone), budget_(kLookupBudget)
{
    // an open table of (parent, name), at most half full; the classes of one name in one
    // body are chained through sameName_
    std::size_t size = 16;
    while (size < 2 * model.Classes.size()) size *= 2;
    table_.assign(size, kNoClass);
    next_.assign(model.Classes.size(), kNotDone);
    holds_.assign(model.Classes.size(), false);
    for (std::uint32_t id = 1; id < model.Classes.size(); ++id) {
        const TModelClass& c = model.Classes[id];
        // the names themselves are not read, only their hashes (over a large text,
        // each would be a miss of the cache)
        hashes_[id] = c.NameHash ^ (std::uint64_t{c.Parent} * 0x9E3779B97F4A7C15ull);
        if (c.Parent < holds_.size()) holds_[c.Parent] = true;
        for (std::size_t at = hashes_[id] & (size - 1);; at = (at + 1) & (size - 1)) {
            std::uint32_t& slot = table_[at];
            if (slot == kNoClass) {
                slot = id;
                break;
            }
            if (hashes_[slot] == hashes_[id] && model.Classes[slot].Parent == c.Parent && SameName(model.Classes[slot].Name, c.Name)) {
                sameName_[id] = slot;
                slot = id;
                break;
            }
        }
    }
}

std::uint32_t TBaseLookup::Named(std::uint32_t parent, std::string_view name, std::uint64_t hash) const
{
    const std::uint64_t key = hash ^ (std::uint64_t{parent} * 0x9E3779B97F4A7C15ull);
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = key & mask;; at = (at + 1) & mask) {
        const std::uint32_t id = table_[at];
        if (id == kNoClass) return kNoClass;
        if (hashes_[id] == key && model_.Classes[id].Parent == parent && SameName(model_.Classes[id].Name, name)) return id;
    }
}

std::uint32_t TBaseLookup::InBody(std::uint32_t parent, std::string_view name, std::uint64_t hash, std::uint64_t seq) const
{
    // the last of the name declared before seq
    std::uint32_t best = kNoClass;
    for (std::uint32_t id = Named(parent, name, hash); id != kNoClass; id = sameName_[id])
        if (model_.Classes[id].Seq < seq && (best == kNoClass || model_.Classes[id].Seq > model_.Classes[best].Seq)) best = id;
    return best;
}

TLookupResult TBaseLookup::Find(std::string_view name, std::uint32_t scope, std::uint64_t seq)
{
    return Find(name, FoldedNameHash(name), scope, seq);
}

TLookupResult TBaseLookup::Find(std::string_view name, std::uint64_t hash, std::uint32_t scope, std::uint64_t seq)
{
    for (std::uint32_t p = scope; p != kNoClass;) {
        if (--budget_ < 0) return {};
        if (const std::uint32_t c = InBody(p, name, hash, seq); c != kNoClass) return {TFound::Class, c};
        // the bodies of p's base chain: whatever they declare comes before
        // (only those that hold classes, or stand in for the game's, can answer)
        TLookupResult base = BaseOf(p);
        if (base.Found == TFound::Class) base = NextHolding(base.Class);
        for (unsigned steps = 0; base.Found == TFound::Class; ++steps) {
            if (--budget_ < 0 || steps > model_.Classes.size()) return {};
            if (const std::uint32_t c = InBody(base.Class, name, hash, UINT64_MAX); c != kNoClass) return {TFound::Class, c};
            if (model_.Classes[base.Class].StandIn) return {};
            base = BaseOf(base.Class);
            if (base.Found == TFound::Class) base = NextHolding(base.Class);
        }
        if (base.Found == TFound::Unknown) return {};
        // outward: what was declared before p's (latest) header, p itself among it (its
        // header has been read when its body is)
        seq = model_.Classes[p].HeaderSeq + 1;
        p = model_.Classes[p].Parent;
    }
    return {TFound::None, kNoClass};
}

TLookupResult TBaseLookup::BaseOf(std::uint32_t id)
{
    std::int64_t& known = bases_[id];
    if (known >= 0) return {TFound::Class, static_cast<std::uint32_t>(known)};
    if (known == kNone) return {TFound::None, kNoClass};
    if (known == kUnknown || known == kBusy) return {};
    const TModelClass& c = model_.Classes[id];
    if (!c.HasBase) {
        known = kNone;
        return {TFound::None, kNoClass};
    }
    if (depth_ >= kMaxDepth) return {};
    known = kBusy;
    ++depth_;
    const TLookupResult found = Find(c.Base, c.BaseHash, c.Parent, c.HeaderSeq);
    --depth_;
    // a base not found leaves the chain unknown: that base has its own warning
    bases_[id] = found.Found == TFound::Class ? static_cast<std::int64_t>(found.Class) : kUnknown;
    if (found.Found != TFound::Class) return {};
    return found;
}

TLookupResult TBaseLookup::NextHolding(std::uint32_t id)
{
    // walked once per class: the classes passed over all get the answer
    std::vector<std::uint32_t> passed;
    TLookupResult answer;
    for (std::uint32_t c = id;;) {
        const std::int64_t known = next_[c];
        if (known != kNotDone) {
            answer = known >= 0 ? TLookupResult{TFound::Class, static_cast<std::uint32_t>(known)}
                     : known == kNone ? TLookupResult{TFound::None, kNoClass} : TLookupResult{};
            break;
        }
        if (holds_[c] || model_.Classes[c].StandIn) {
            answer = {TFound::Class, c};
            break;
        }
        if (passed.size() > model_.Classes.size() || --budget_ < 0) break;  // a loop: unknown
        next_[c] = kBusy;
        passed.push_back(c);
        const TLookupResult base = BaseOf(c);
        if (base.Found != TFound::Class) {
            answer = base;
            break;
        }
        c = base.Class;
    }
    const std::int64_t value = answer.Found == TFound::Class ? static_cast<std::int64_t>(answer.Class)
                               : answer.Found == TFound::None ? kNone : kUnknown;
    for (const std::uint32_t c : passed) next_[c] = value;
    return answer;
}

std::uint32_t TBaseLookup::DeclaredLater(std::string_view name, std::uint32_t scope)
{
    const std::uint64_t hash = FoldedNameHash(name);
    for (std::uint32_t p = scope; p != kNoClass; p = model_.Classes[p].Parent) {
        if (--budget_ < 0) return kNoClass;
        // the first of the name in the body
        std::uint32_t first = kNoClass;
        for (std::uint32_t id = Named(p, name, hash); id != kNoClass; id = sameName_[id])
            if (first == kNoClass || model_.Classes[id].Seq < model_.Classes[first].Seq) first = id;
        if (first != kNoClass) return first;
    }
    return kNoClass;
}

void TBaseLookup::ListBodies()
{
    if (!childStart_.empty()) return;
    // the classes of each body, from their parents, in the order they were declared
    const std::size_t n = model_.Classes.size();
    childStart_.assign(n + 1, 0);
    children_.resize(n);
    for (std::size_t id = 1; id < n; ++id) ++childStart_[model_.Classes[id].Parent + 1];
    for (std::size_t p = 0; p < n; ++p) childStart_[p + 1] += childStart_[p];
    std::vector<std::uint32_t> next(childStart_.begin(), childStart_.end() - 1);
    for (std::uint32_t id = 1; id < n; ++id) children_[next[model_.Classes[id].Parent]++] = id;
}

std::vector<std::uint32_t> TBaseLookup::ClassesInView(std::uint32_t scope, std::uint64_t seq)
{
    ListBodies();
    std::vector<std::uint32_t> found;
    std::unordered_set<std::string> names;
    // a body's classes declared before `before`, the latest first (the one a lookup takes)
    const auto body = [&](std::uint32_t p, std::uint64_t before) {
        for (std::uint32_t k = childStart_[p + 1]; k-- > childStart_[p];) {
            const std::uint32_t id = children_[k];
            if (model_.Classes[id].Seq < before && names.insert(Folded(model_.Classes[id].Name)).second) found.push_back(id);
        }
    };
    for (std::uint32_t p = scope; p != kNoClass;) {
        body(p, seq);
        TLookupResult base = BaseOf(p);
        // past a stand-in on the chain nothing is known
        for (unsigned steps = 0; base.Found == TFound::Class && steps < kMaxDepth; ++steps) {
            body(base.Class, UINT64_MAX);
            if (model_.Classes[base.Class].StandIn) break;
            base = BaseOf(base.Class);
        }
        seq = model_.Classes[p].HeaderSeq + 1;
        p = model_.Classes[p].Parent;
    }
    return found;
}

std::uint32_t TBaseLookup::NearestInView(std::string_view name, std::uint32_t scope, std::uint64_t seq)
{
    ListBodies();
    // each edit changes at most two bits of the characters a name holds, so names whose
    // sets differ in more than 2k bits are more than k edits apart
    const std::uint64_t letters = NameLetters(name);
    // a letter or two apart, one for short names, none for a name of one or two letters
    const std::size_t most = name.size() <= 2 ? 0 : name.size() <= 4 ? 1 : 2;
    std::uint32_t best = kNoClass;
    std::size_t bestDistance = most + 1;
    const auto body = [&](std::uint32_t p, std::uint64_t before) {
        for (std::uint32_t k = childStart_[p]; k < childStart_[p + 1]; ++k) {
            if (nearBudget_-- <= 0) return;
            const std::uint32_t id = children_[k];
            if (model_.Classes[id].Seq >= before) continue;
            const std::string_view candidate = model_.Classes[id].Name;
            if (candidate.size() + most < name.size() || name.size() + most < candidate.size() ||
                static_cast<std::size_t>(std::popcount(letters ^ NameLetters(candidate))) > 2 * most)
                continue;
            const std::size_t d = EditDistance(candidate, name);
            if (d > 0 && d < bestDistance) {
                best = id;
                bestDistance = d;
            }
        }
    };
    for (std::uint32_t p = scope; p != kNoClass && nearBudget_ > 0;) {
        body(p, seq);
        TLookupResult base = BaseOf(p);
        for (unsigned steps = 0; base.Found == TFound::Class && steps < kMaxDepth; ++steps) {
            body(base.Class, UINT64_MAX);
            base = BaseOf(base.Class);
        }
        seq = model_.Classes[p].HeaderSeq + 1;
        p = model_.Classes[p].Parent;
    }
    return best;
}

} // namespace vantrel::model
