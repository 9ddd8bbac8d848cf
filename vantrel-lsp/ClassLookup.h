// Which class a name means where it stands, over one buffer's outline: the lookup of a base
// class for go to definition, hover and completion. A stand-in kept in this one file, so
// that a fuller class model can take its place.
#pragma once

#include "Outline.h"

#include <string_view>
#include <vector>

namespace vantrel::lsp {

// The innermost class whose body holds the offset, -1 for the top body.
int ClassAt(const TOutline& outline, std::size_t offset);

// The class a base name means for a class header in the body of `parent` (-1: the top)
// whose header stands at `before`: among the classes declared earlier in the same body,
// then in the bodies of that body's base chain, then outward the same way. -1: none.
int FindBase(const TOutline& outline, int parent, std::size_t before, std::string_view name);

// Every class name such a lookup could find there, nearest first, each once.
std::vector<int> ClassesInView(const TOutline& outline, int parent, std::size_t before);

} // namespace vantrel::lsp
