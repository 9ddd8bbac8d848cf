// The name table alone: the lookups of a compile, in its order, on a fresh table sized as
// the compile sizes it. Tells how much of the compile the table is, without a profiler.
#pragma once

#include "BenchInputs.h"

namespace vantrel::bench {

// Replays every part's lookups in interleaved rounds and prints the median beside the
// compile's median (compileSeconds, all parts, one thread).
void PrintNameTableCost(const TParts& parts, int reps, double compileSeconds);

} // namespace vantrel::bench
