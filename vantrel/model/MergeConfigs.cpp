#include "MergeConfigs.h"

namespace vantrel::model {

namespace {

// The member of class id of this kind and name (the last one), or -1.
std::ptrdiff_t MemberNamed(const TModelClass& c, TMember::TKind kind, std::string_view name)
{
    for (std::size_t i = c.Members.size(); i-- > 0;) {
        const TMember& m = c.Members[i];
        if ((m.Kind == TMember::Class) == (kind == TMember::Class) && SameName(m.Name, name))
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

} // namespace

void MergeInto(TClassModel& merged, const TClassModel& later)
{
    if (merged.Classes.empty()) {
        merged = later;
        return;
    }
    merged.Storage.insert(merged.Storage.end(), later.Storage.begin(), later.Storage.end());
    // pairs of (class of later, class of merged), walked without recursion
    std::vector<std::pair<std::uint32_t, std::uint32_t>> work{{0, 0}};
    while (!work.empty()) {
        const auto [from, into] = work.back();
        work.pop_back();
        // members are taken in order; the classes below are merged after their body
        std::vector<std::pair<std::uint32_t, std::uint32_t>> below;
        for (const TMember& m : later.Classes[from].Members) {
            const std::ptrdiff_t at = MemberNamed(merged.Classes[into], m.Kind, m.Name);
            if (m.Kind != TMember::Class) {
                if (at >= 0)
                    merged.Classes[into].Members[static_cast<std::size_t>(at)] = m;
                else
                    merged.Classes[into].Members.push_back(m);
                continue;
            }
            const TModelClass& c = later.Classes[m.ClassId];
            std::uint32_t target;
            if (at >= 0) {
                target = merged.Classes[into].Members[static_cast<std::size_t>(at)].ClassId;
                TModelClass& t = merged.Classes[target];
                t.HeaderSeq = merged.NextSeq++;
                if (c.HasBase) {
                    t.Base = c.Base;
                    t.BaseHash = c.BaseHash;
                    t.HasBase = true;
                    t.Origin = c.Origin;
                    t.Ordinal = c.Ordinal;
                }
                // a class that a config before gave in full is no stand-in
                t.StandIn = t.StandIn && c.StandIn;
            } else {
                target = static_cast<std::uint32_t>(merged.Classes.size());
                TModelClass t = c;
                t.Members.clear();
                t.Parent = into;
                t.Seq = t.HeaderSeq = merged.NextSeq++;
                merged.Classes.push_back(std::move(t));
                merged.Classes[into].Members.push_back({TMember::Class, m.Name, {}, target});
            }
            below.emplace_back(m.ClassId, target);
        }
        for (auto it = below.rbegin(); it != below.rend(); ++it) work.push_back(*it);
    }
}

} // namespace vantrel::model
