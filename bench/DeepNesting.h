// Compile time of deeply nested sources, measured in a forked child so that a compiler
// that runs out of stack or hangs shows up as a finding instead of ending the benchmark.
#pragma once

#include <cstddef>
#include <string>

namespace vantrel::bench {

struct TDeepResult {
    bool Ok = false;
    std::string Error;  // the status text, the signal, or the time-out
    double Seconds = 0; // median compile time
    std::size_t SourceBytes = 0;
    std::size_t OutputBytes = 0;
};

TDeepResult MeasureDeepNesting(int levels, int reps, int timeoutSeconds);

} // namespace vantrel::bench
