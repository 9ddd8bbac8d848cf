// Where a class header stands in the compiled text, for the lints on the class model: the
// compiler records it when asked to. Plain data, shared by the compiler and the model.
#pragma once

#include <cstdint>

namespace vantrel::model {

// 0-based positions of the class's name and of its base's name (-1: no base).
struct TClassPlace {
    std::int32_t Name = 0;
    std::int32_t Base = -1;
};

} // namespace vantrel::model
