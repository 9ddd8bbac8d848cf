// Which class a name means where it stands, over one buffer's outline: the lookup of a base
// class for go to definition, hover and completion. The class model's own lookup over the
// outline's classes, so that the editor and the undefined-base lint never disagree.
#pragma once

#include "Outline.h"

#include <memory>
#include <string_view>
#include <vector>

namespace vantrel::lsp {

// The innermost class whose body holds the offset, -1 for the top body.
int ClassAt(const TOutline& outline, std::size_t offset);

// The lookups over one outline, which must outlive it; made once for several.
class TClassView {
public:
    explicit TClassView(const TOutline& outline);
    ~TClassView();
    TClassView(const TClassView&) = delete;
    TClassView& operator=(const TClassView&) = delete;

    // The class a base name means for a class header in the body of `parent` (-1: the top)
    // whose header stands at `before`: among the classes declared earlier in the same body,
    // then in the bodies of that body's base chain, then outward the same way; names in any
    // letter case. -1: none, or not known (the chain runs through an empty stand-in).
    int FindBase(int parent, std::size_t before, std::string_view name);
    // Every class name such a lookup could find there, nearest first, each once; not the
    // classes around the place (a class inside its own body cannot be its base).
    std::vector<int> ClassesInView(int parent, std::size_t before);

private:
    struct TModelView;
    std::unique_ptr<TModelView> view_;
};

// One lookup each, over a view of its own.
int FindBase(const TOutline& outline, int parent, std::size_t before, std::string_view name);
std::vector<int> ClassesInView(const TOutline& outline, int parent, std::size_t before);

} // namespace vantrel::lsp
