// What the preprocessing stage adds to a compile of the generated source (directive-free
// but for integer #defines, comment-light), and its peak memory.
#pragma once

#include "BenchInputs.h"

#include <string>

namespace vantrel::bench {

// Over all parts; the peak memory of the first.
void PrintPreprocessCost(int reps, const TParts& parts, const std::string& exe);

} // namespace vantrel::bench
