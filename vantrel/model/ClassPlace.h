// A class header as the compiler read it, for the class model and its lints: the compiler
// records one per header, in file order, when asked to. Plain data, shared by the compiler
// and the model.
#pragma once

#include <cstdint>

namespace vantrel::model {

// 0-based positions in the compiled text.
struct TClassPlace {
    std::int32_t Name = 0;
    std::int32_t NameLength = 0;
    std::int32_t Base = -1;  // -1: no base
    std::int32_t BaseLength = 0;
    std::int32_t Parent = -1;  // the header of the class whose body holds it; -1: the top level
    bool Empty = false;        // its body has no entries
};

} // namespace vantrel::model
