#include "ModelLints.h"

#include "BaseLookup.h"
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

// The undefined bases of the config read, in its file order: the first kKeptWarnings in
// full, the rest only counted in more.
void UndefinedBases(const TClassModel& model, bool loadedBefore, TBaseLookup& lookup, std::vector<TFinding>& findings,
                    std::size_t& more)
{
    // merged over configs loaded before, its classes are no longer in file order
    std::vector<std::uint32_t> order;
    for (std::uint32_t id = 1; id < model.Classes.size(); ++id) {
        const TModelClass& c = model.Classes[id];
        // the base of a class at the top level may be one of the game's own there, which an
        // addon cannot declare: known only with the game's config
        if (c.Origin == 0 && c.HasBase && (c.Parent != 0 || loadedBefore)) order.push_back(id);
    }
    if (loadedBefore) std::ranges::sort(order, {}, [&](std::uint32_t id) { return model.Classes[id].Ordinal; });
    for (const std::uint32_t id : order) {
        const TModelClass& c = model.Classes[id];
        if (lookup.Find(c.Base, c.BaseHash, c.Parent, c.HeaderSeq).Found != TFound::None) continue;
        // past the warnings that can be kept, the count is all
        if (findings.size() >= kKeptWarnings) {
            ++more;
            continue;
        }
        TFinding f{c.Ordinal, "base class " + Shown(c.Base) + " of class " + Shown(c.Name) + " is not defined before it", {}};
        const auto ordinalOf = [&](std::uint32_t found) {
            return model.Classes[found].Origin == 0 ? model.Classes[found].Ordinal : kNoClass;
        };
        if (const std::uint32_t later = lookup.DeclaredLater(c.Base, c.Parent); later == id) {
            f.Note = "a class cannot be its own base";
        } else if (later != kNoClass && model.Classes[later].Seq > c.HeaderSeq) {
            f.Note = Shown(model.Classes[later].Name) + " is declared only here, after it: a base must come first";
            f.NoteOrdinal = ordinalOf(later);
        } else if (const std::uint32_t near = lookup.NearestInView(c.Base, c.Parent, c.HeaderSeq); near != kNoClass) {
            f.Note = "did you mean '" + Shown(model.Classes[near].Name) + "'?";
            f.NoteOrdinal = ordinalOf(near);
            if (f.NoteOrdinal != kNoClass) f.Note += " (declared here)";
        }
        findings.push_back(std::move(f));
    }
}

} // namespace

void CheckModel(const TClassModel& own, TWarningSet enabled, const TClassModel* base,
                const std::function<TClassHeaders()>& places, TTextWarnings& warnings)
{
    if (!(enabled & kModelWarnings)) return;
    TClassModel merged;
    if (base) {
        merged = *base;
        MergeInto(merged, own);
    }
    const TClassModel& model = base ? merged : own;
    TBaseLookup lookup(model);
    std::vector<TFinding> findings;
    std::size_t more = 0;
    if (enabled & BitOf(TWarningKind::UndefinedBase)) UndefinedBases(model, base != nullptr, lookup, findings, more);
    if (findings.empty()) return;

    const TClassHeaders at = places();
    std::vector<TTextWarning> found;
    found.reserve(findings.size());
    for (TFinding& f : findings) {
        if (f.Ordinal >= at.size()) continue;  // no place: nothing to point at
        const TClassHeader& p = at[f.Ordinal];
        TTextWarning w{(p.Base >= 0 ? p.Base : p.Name) + 1, std::move(f.Text), TWarningKind::UndefinedBase, {}};
        if (!f.Note.empty()) {
            const bool there = f.NoteOrdinal < at.size();
            w.Notes.push_back({(there ? at[f.NoteOrdinal].Name + 1 : w.Cursor), std::move(f.Note)});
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
    warnings.Count += found.size() + more;
    warnings.OfKind[static_cast<std::size_t>(TWarningKind::UndefinedBase)] += static_cast<std::uint32_t>(found.size() + more);
    if (all.size() > kKeptWarnings) all.resize(kKeptWarnings);
    warnings.Kept = std::move(all);
}

TCompileCheck ClassChecks(std::shared_ptr<const TClassModel> base)
{
    return {kModelWarnings, [base = std::move(base)](const TCompiledText& compiled, TWarningSet enabled, TTextWarnings& warnings) {
        if (compiled.HeadersRecorded) {
            TClassHeaders headers = compiled.Headers();
            const TClassModel own = ModelFromPlaces(compiled.Text, headers, base != nullptr);
            CheckModel(own, enabled, base.get(), [&] { return std::move(headers); }, warnings);
            return;
        }
        // compiled in ranges, which record no headers: the output is read back instead
        const TModelBuild read = BuildModel(compiled.Output, false);
        if (read.Ok) CheckModel(read.Model, enabled, base.get(), compiled.Headers, warnings);
    }};
}

} // namespace vantrel::model
