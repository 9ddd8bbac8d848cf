#include "BaseLookup.h"

#include <algorithm>
#include <set>

namespace vantrel::model {

namespace {

// Enough for every real config many times over (a lookup takes a few steps per class of
// its way out), and a bound on what a source built to be slow can cost.
constexpr std::int64_t kLookupBudget = 50'000'000;
// Base chains within base chains: a depth no real config reaches.
constexpr unsigned kMaxDepth = 256;

} // namespace

TBaseLookup::TBaseLookup(const TClassModel& model)
    : model_(model), bases_(model.Classes.size(), kNotDone), budget_(kLookupBudget)
{
    keys_.reserve(model.Classes.size());
    for (std::uint32_t id = 1; id < model.Classes.size(); ++id) {
        const TModelClass& c = model.Classes[id];
        keys_.push_back({c.Parent, Folded(c.Name), c.Seq, id});
    }
    std::sort(keys_.begin(), keys_.end(), [](const TKey& a, const TKey& b) {
        if (a.Parent != b.Parent) return a.Parent < b.Parent;
        if (a.Name != b.Name) return a.Name < b.Name;
        return a.Seq < b.Seq;
    });
}

std::uint32_t TBaseLookup::InBody(std::uint32_t parent, const std::string& folded, std::uint64_t seq) const
{
    // the first key past (parent, folded, seq - 1); the one before it is the last one before seq
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), seq, [&](const TKey& k, std::uint64_t s) {
        if (k.Parent != parent) return k.Parent < parent;
        if (k.Name != folded) return k.Name < folded;
        return k.Seq < s;
    });
    if (it == keys_.begin()) return kNoClass;
    const TKey& k = *(it - 1);
    return k.Parent == parent && k.Name == folded ? k.Class : kNoClass;
}

TLookupResult TBaseLookup::Find(std::string_view name, std::uint32_t scope, std::uint64_t seq)
{
    const std::string folded = Folded(name);
    for (std::uint32_t p = scope; p != kNoClass;) {
        if (--budget_ < 0) return {};
        if (const std::uint32_t c = InBody(p, folded, seq); c != kNoClass) return {TFound::Class, c};
        // the bodies of p's base chain: whatever they declare comes before
        TLookupResult base = BaseOf(p);
        for (unsigned steps = 0; base.Found == TFound::Class; ++steps) {
            if (--budget_ < 0 || steps > model_.Classes.size()) return {};
            if (const std::uint32_t c = InBody(base.Class, folded, UINT64_MAX); c != kNoClass) return {TFound::Class, c};
            if (model_.Classes[base.Class].StandIn) return {};
            base = BaseOf(base.Class);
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
    const TLookupResult found = Find(c.Base, c.Parent, c.HeaderSeq);
    --depth_;
    // a base not found leaves the chain unknown: that base has its own warning
    bases_[id] = found.Found == TFound::Class ? static_cast<std::int64_t>(found.Class) : kUnknown;
    if (found.Found != TFound::Class) return {};
    return found;
}

std::uint32_t TBaseLookup::DeclaredLater(std::string_view name, std::uint32_t scope)
{
    const std::string folded = Folded(name);
    for (std::uint32_t p = scope; p != kNoClass; p = model_.Classes[p].Parent) {
        if (--budget_ < 0) return kNoClass;
        // the first of the name in the body
        const auto it = std::lower_bound(keys_.begin(), keys_.end(), std::uint64_t{0}, [&](const TKey& k, std::uint64_t s) {
            if (k.Parent != p) return k.Parent < p;
            if (k.Name != folded) return k.Name < folded;
            return k.Seq < s;
        });
        if (it != keys_.end() && it->Parent == p && it->Name == folded) return it->Class;
    }
    return kNoClass;
}

std::vector<std::string> TBaseLookup::NamesInView(std::uint32_t scope, std::uint64_t seq)
{
    std::set<std::string> names;
    std::size_t budget = 100'000;
    const auto body = [&](std::uint32_t p, std::uint64_t before) {
        for (const TMember& m : model_.Classes[p].Members) {
            if (budget == 0) return;
            --budget;
            if (m.Kind == TMember::Class && model_.Classes[m.ClassId].Seq < before) names.insert(m.Name);
        }
    };
    for (std::uint32_t p = scope; p != kNoClass && budget > 0;) {
        body(p, seq);
        TLookupResult base = BaseOf(p);
        for (unsigned steps = 0; base.Found == TFound::Class && steps < kMaxDepth; ++steps) {
            body(base.Class, UINT64_MAX);
            base = BaseOf(base.Class);
        }
        seq = model_.Classes[p].HeaderSeq + 1;
        p = model_.Classes[p].Parent;
    }
    return {names.begin(), names.end()};
}

} // namespace vantrel::model
