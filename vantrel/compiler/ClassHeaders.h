// A class header as the compiler read it, for the checks run on a compile (the class
// model's lints): the compiler records one per header, in file order, when asked to.
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel {

// 0-based positions in the compiled text.
struct TClassHeader {
    std::int32_t Name = 0;
    std::int32_t NameLength = 0;
    std::int32_t Base = -1;  // -1: no base
    std::int32_t BaseLength = 0;
    std::int32_t Parent = -1;  // the header of the class whose body holds it; -1: the top level
    bool Empty = false;        // its body has no entries
};

using TClassHeaders = std::vector<TClassHeader>;

} // namespace vantrel
