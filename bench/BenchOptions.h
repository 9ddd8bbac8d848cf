// The benchmark's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::bench {

struct TOptions {
    double SizeMb = 50;
    int Reps = 7;
    std::uint64_t Seed = 20071;
    bool Scaling = false;       // also S against 2S, and deeply nested sources
    bool Smoke = false;         // tiny and quick: keeps the benchmark building and running
    bool CompileOnly = false;   // only the in-memory compile, for profilers
    int DeepLevels = 10000;
    unsigned Threads = 0;       // the parallel compile's threads; 0: one per usable core
    std::string Shape = "all";  // nested, flat, real, both (nested and flat) or all
    std::string PeakChildSource, PeakChildTarget;  // internal: the peak-memory child
    bool PeakChildPreprocess = false;              // internal: that child preprocesses
};

// nullopt after a usage message on stderr.
std::optional<TOptions> ParseOptions(const std::vector<std::string>& args);

} // namespace vantrel::bench
