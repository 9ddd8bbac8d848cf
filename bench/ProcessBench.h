// vantrelc as its users run it, measured from outside: whole processes, their CPU time.
#pragma once

#include "BenchInputs.h"

#include <string>

namespace vantrel::bench {

// The default reading against --plain on the shape's sources, with the lints and without,
// and on the same sources made to need the preprocessing stage; vantrelc is looked for
// beside the benchmark.
void PrintProcessCost(int reps, const TParts& parts, const std::string& benchExe);

} // namespace vantrel::bench
