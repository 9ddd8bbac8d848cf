// The peak memory of one conversion, measured in a fresh process so that nothing of the
// benchmark's own heap is counted or reused.
#pragma once

#include <cstddef>
#include <string>

namespace vantrel::bench {

struct TPeakMemory {
    bool Ok = false;
    std::string Error;
    std::size_t BaselineBytes = 0;  // resident high-water mark just before the run
    std::size_t PeakBytes = 0;      // resident high-water mark after it
    std::size_t OutputBytes = 0;
    std::size_t RunBytes() const { return PeakBytes > BaselineBytes ? PeakBytes - BaselineBytes : 0; }
};

// Starts `exe --peak-child source target` (or --peak-child-preprocess) and reads what it
// reports.
TPeakMemory MeasureConversionPeak(const std::string& exe, const std::string& source, const std::string& target,
                                  bool preprocess = false);

// The child's side: one ConvertFile, then "baseline peak output" in bytes on stdout.
int RunPeakChild(const std::string& source, const std::string& target, bool preprocess = false);

// The resident high-water mark of this process (VmHWM), in bytes; 0 when unknown.
std::size_t ResidentHighWater();

} // namespace vantrel::bench
