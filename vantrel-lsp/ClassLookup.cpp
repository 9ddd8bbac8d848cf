#include "ClassLookup.h"

#include "vantrel/model/BaseLookup.h"

#include <algorithm>
#include <memory>

namespace vantrel::lsp {

// The outline's classes as a class model, in text order, so that the editor finds a base
// exactly where the load check (the undefined-base lint) finds it: one lookup for both.
struct TClassView::TModelView {
    model::TClassModel Model;
    std::vector<int> EntryOf;            // per class of the model, its outline entry (-1: the root)
    std::vector<std::uint32_t> ClassOf;  // per outline entry, its class of the model (kNoClass: not a class)
    std::vector<std::size_t> Begins;     // per class of the model but the root, where its entry begins
    std::unique_ptr<model::TBaseLookup> Lookup;

    explicit TModelView(const TOutline& o) : ClassOf(o.Entries.size(), model::kNoClass)
    {
        Model.Classes.push_back({});
        EntryOf.push_back(-1);
        for (std::size_t i = 0; i < o.Entries.size(); ++i) {
            const TEntry& e = o.Entries[i];
            if (e.Kind != TEntryKind::Class) continue;
            // an entry's class comes after its parent's: the entries are in text order
            model::TModelClass c;
            c.Name = e.Name;
            c.Base = e.Base;
            c.HasBase = !e.Base.empty();
            c.NameHash = FoldedNameHash(c.Name);
            c.BaseHash = FoldedNameHash(c.Base);
            c.Parent = e.Parent < 0 ? 0 : ClassOf[static_cast<std::size_t>(e.Parent)];
            if (c.Parent == model::kNoClass) c.Parent = 0;
            c.Seq = c.HeaderSeq = Model.NextSeq++;
            // an empty class (or "class X;") stands in for the game's, whose members are not known
            c.StandIn = e.Children.empty();
            ClassOf[i] = static_cast<std::uint32_t>(Model.Classes.size());
            EntryOf.push_back(static_cast<int>(i));
            Begins.push_back(e.Whole.Begin);
            Model.Classes.push_back(std::move(c));
        }
        Lookup = std::make_unique<model::TBaseLookup>(Model);
    }

    std::uint32_t Scope(int parent) const
    {
        if (parent < 0) return 0;
        const std::uint32_t id = ClassOf[static_cast<std::size_t>(parent)];
        return id == model::kNoClass ? 0 : id;
    }
    // The place in the model's order of a header at offset: after every class begun before it.
    std::uint64_t SeqAt(std::size_t offset) const
    {
        return static_cast<std::uint64_t>(std::lower_bound(Begins.begin(), Begins.end(), offset) - Begins.begin()) + 1;
    }
};

TClassView::TClassView(const TOutline& outline) : view_(std::make_unique<TModelView>(outline)) {}

TClassView::~TClassView() = default;

int TClassView::FindBase(int parent, std::size_t before, std::string_view name)
{
    const model::TLookupResult found = view_->Lookup->Find(name, view_->Scope(parent), view_->SeqAt(before));
    return found.Found == model::TFound::Class ? view_->EntryOf[found.Class] : -1;
}

std::vector<int> TClassView::ClassesInView(int parent, std::size_t before)
{
    const std::uint32_t scope = view_->Scope(parent);
    std::vector<int> found;
    for (const std::uint32_t id : view_->Lookup->ClassesInView(scope, view_->SeqAt(before))) {
        // a class is not offered as a base inside its own body: it would inherit itself
        bool around = false;
        for (std::uint32_t p = scope; p != 0 && !around; p = view_->Model.Classes[p].Parent) around = p == id;
        if (!around) found.push_back(view_->EntryOf[id]);
    }
    return found;
}

int ClassAt(const TOutline& outline, std::size_t offset)
{
    int found = -1;
    for (const std::vector<int>* body = &outline.Top;;) {
        int inner = -1;
        for (const int c : *body) {
            const TEntry& e = outline.Entries[static_cast<std::size_t>(c)];
            if (e.Kind == TEntryKind::Class && e.HasBody && offset >= e.Body.Begin && offset <= e.Body.End) {
                inner = c;
                break;
            }
        }
        if (inner < 0) return found;
        found = inner;
        body = &outline.Entries[static_cast<std::size_t>(inner)].Children;
    }
}

int FindBase(const TOutline& outline, int parent, std::size_t before, std::string_view name)
{
    return TClassView(outline).FindBase(parent, before, name);
}

std::vector<int> ClassesInView(const TOutline& outline, int parent, std::size_t before)
{
    return TClassView(outline).ClassesInView(parent, before);
}

} // namespace vantrel::lsp
