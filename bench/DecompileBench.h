// Decompiling the benchmark's config: throughput in MB/s of .bin read and of text written.
#pragma once

#include <string>

namespace vantrel::bench {

// Checks once that the .bin at binPath decompiles and its text compiles back to the same
// bytes, then times decompiling it from memory and from the file, and prints the figures.
void PrintDecompileThroughput(const std::string& binPath, int reps);

} // namespace vantrel::bench
