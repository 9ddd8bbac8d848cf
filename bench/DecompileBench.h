// Decompiling the benchmark's configs: the text written per second against the compile's
// source read per second, both timed in the same interleaved rounds.
#pragma once

#include "BenchInputs.h"
#include "Timing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::bench {

struct TDecompileInputs {
    std::vector<std::string> Bins;   // the bytes of each part's .bin
    std::vector<std::string> Paths;  // and its file
    std::size_t BinBytes = 0;
    std::uint64_t TextBytes = 0;     // of all the texts
};

// Loads each part's .bin and checks once that it decompiles and its text compiles back to
// the same bytes.
TDecompileInputs PrepareDecompile(const TParts& parts);

// "decompile, memory" and "decompile, file stream", each over all parts.
void AddDecompileCases(std::vector<TCase>& cases, const TDecompileInputs& in);

// Their figures, and the text per second against the compile's source per second.
void PrintDecompile(const std::vector<TCase>& cases, const TDecompileInputs& in, double compileSeconds,
                    std::size_t sourceBytes);

} // namespace vantrel::bench
