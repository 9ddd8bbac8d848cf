#include "ModelLints.h"

#include "BaseLookup.h"
#include "EditDistance.h"
#include "MergeConfigs.h"

#include "vantrel/compiler/Reasons.h"

#include <algorithm>

namespace vantrel::model {

namespace {

using detail::Shown;

struct TFinding {
    std::uint32_t Ordinal;                 // the header, among this config's
    std::string Text;
    std::string Note;                      // empty: none
    std::uint32_t NoteOrdinal = kNoClass;  // the header the note points at; kNoClass: the warning's place
};

// The nearest spelling of name among names, within a letter or two (one for short names),
// ignoring letter case; empty when none is that near.
std::string NearestName(std::string_view name, const std::vector<std::string>& names)
{
    const std::string wanted = Folded(name);
    const std::size_t most = wanted.size() <= 4 ? 1 : 2;
    std::string best;
    std::size_t bestDistance = most + 1;
    for (const std::string& candidate : names) {
        if (candidate.size() + most < wanted.size() || wanted.size() + most < candidate.size()) continue;
        const std::size_t d = EditDistance(Folded(candidate), wanted);
        if (d > 0 && d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

void UndefinedBases(const TClassModel& model, TBaseLookup& lookup, std::vector<TFinding>& findings)
{
    for (std::uint32_t id = 1; id < model.Classes.size(); ++id) {
        const TModelClass& c = model.Classes[id];
        if (c.Origin != 0 || !c.HasBase) continue;
        if (lookup.Find(c.Base, c.Parent, c.HeaderSeq).Found != TFound::None) continue;
        TFinding f{c.Ordinal, "base class " + Shown(c.Base) + " of class " + Shown(c.Name) + " is not defined before it", {}};
        // only the warnings that can be kept get their note: past them, the count is all
        if (findings.size() >= kKeptWarnings) {
            findings.push_back(std::move(f));
            continue;
        }
        const auto ordinalOf = [&](std::uint32_t found) {
            return model.Classes[found].Origin == 0 ? model.Classes[found].Ordinal : kNoClass;
        };
        if (const std::uint32_t later = lookup.DeclaredLater(c.Base, c.Parent); later == id) {
            f.Note = "a class cannot be its own base";
        } else if (later != kNoClass && model.Classes[later].Seq > c.HeaderSeq) {
            f.Note = Shown(model.Classes[later].Name) + " is declared only here, after it: a base must come first";
            f.NoteOrdinal = ordinalOf(later);
        } else if (const std::string near = NearestName(c.Base, lookup.NamesInView(c.Parent, c.HeaderSeq));
                   !near.empty()) {
            f.Note = "did you mean '" + Shown(near) + "'?";
            const TLookupResult found = lookup.Find(near, c.Parent, c.HeaderSeq);
            if (found.Found == TFound::Class) f.NoteOrdinal = ordinalOf(found.Class);
            if (f.NoteOrdinal != kNoClass) f.Note += " (declared here)";
        }
        findings.push_back(std::move(f));
    }
}

} // namespace

void CheckModel(std::span<const std::uint8_t> bin, TWarningSet enabled, const TClassModel* base,
                const std::function<std::vector<TClassPlace>()>& places, TTextWarnings& warnings)
{
    if (!(enabled & kModelWarnings)) return;
    TModelBuild build = BuildModel(bin, false);
    if (!build.Ok) return;  // the compiler's own output always reads back
    TClassModel merged;
    if (base) {
        merged = *base;
        MergeInto(merged, build.Model);
    }
    const TClassModel& model = base ? merged : build.Model;
    TBaseLookup lookup(model);
    std::vector<TFinding> findings;
    if (enabled & BitOf(TWarningKind::UndefinedBase)) UndefinedBases(model, lookup, findings);
    if (findings.empty()) return;

    const std::vector<TClassPlace> at = places();
    std::vector<TTextWarning> found;
    for (const TFinding& f : findings) {
        if (f.Ordinal >= at.size()) continue;  // no place: nothing to point at
        const TClassPlace& p = at[f.Ordinal];
        TTextWarning w{(p.Base >= 0 ? p.Base : p.Name) + 1, f.Text, TWarningKind::UndefinedBase, {}};
        if (!f.Note.empty()) {
            const bool there = f.NoteOrdinal < at.size();
            w.Notes.push_back({(there ? at[f.NoteOrdinal].Name + 1 : w.Cursor), f.Note});
        }
        found.push_back(std::move(w));
    }
    std::stable_sort(found.begin(), found.end(), [](const TTextWarning& a, const TTextWarning& b) { return a.Cursor < b.Cursor; });

    // into the warnings in reading order, the first kKeptWarnings kept
    std::vector<TTextWarning> all;
    all.reserve(warnings.Kept.size() + found.size());
    std::merge(std::make_move_iterator(warnings.Kept.begin()), std::make_move_iterator(warnings.Kept.end()),
               std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()), std::back_inserter(all),
               [](const TTextWarning& a, const TTextWarning& b) { return a.Cursor < b.Cursor; });
    warnings.Count += found.size();
    if (all.size() > kKeptWarnings) all.resize(kKeptWarnings);
    warnings.Kept = std::move(all);
}

} // namespace vantrel::model
