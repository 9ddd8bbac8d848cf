#include "BenchOptions.h"

#include <cstdio>
#include <stdexcept>

namespace vantrel::bench {

namespace {
void Usage()
{
    std::fprintf(stderr,
                 "usage: vantrel-bench [--size-mb N] [--reps N] [--seed N] [--scaling] [--deep-levels N]\n"
                 "                     [--smoke] [--compile-only] [--shape nested|flat|real|both|all] [--threads N]\n"
                 "  --size-mb N      size of the generated source in MB (default 50)\n"
                 "  --reps N         interleaved repetitions; medians are reported (default 7)\n"
                 "  --seed N         seed of the generated source (default 20071)\n"
                 "  --scaling        also compile at 2x the size and deeply nested sources\n"
                 "  --deep-levels N  nesting depth of the deep source (default 10000)\n"
                 "  --smoke          about 200 KB and one repetition (for the test suite)\n"
                 "  --compile-only   only the in-memory compile, repeated (for profilers)\n"
                 "  --shape S        the nested config, the flat string-heavy one, the real one (an addon's\n"
                 "                   statistics, in sources of 3 MB), nested and flat, or all (default)\n"
                 "  --threads N      threads of the parallel compile (default and at most: one per usable\n"
                 "                   core, 16 in all; under taskset -c K that is 1)\n");
}
} // namespace

std::optional<TOptions> ParseOptions(const std::vector<std::string>& args)
{
    TOptions o;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
                return args[++i];
            };
            if (a == "--size-mb") o.SizeMb = std::stod(value());
            else if (a == "--reps") o.Reps = std::stoi(value());
            else if (a == "--seed") o.Seed = std::stoull(value());
            else if (a == "--deep-levels") o.DeepLevels = std::stoi(value());
            else if (a == "--scaling") o.Scaling = true;
            else if (a == "--smoke") o.Smoke = true;
            else if (a == "--compile-only") o.CompileOnly = true;
            else if (a == "--shape") o.Shape = value();
            else if (a == "--threads") o.Threads = static_cast<unsigned>(std::stoul(value()));
            else if (a == "--peak-child" || a == "--peak-child-preprocess") {
                o.PeakChildPreprocess = a == "--peak-child-preprocess";
                o.PeakChildSource = value();
                o.PeakChildTarget = value();
            } else throw std::invalid_argument("unknown option " + a);
        }
        if (o.SizeMb <= 0 || o.SizeMb > 4000) throw std::invalid_argument("--size-mb out of range");
        if (o.Reps < 1) throw std::invalid_argument("--reps must be at least 1");
        if (o.DeepLevels < 1) throw std::invalid_argument("--deep-levels must be at least 1");
        if (o.Shape != "nested" && o.Shape != "flat" && o.Shape != "real" && o.Shape != "both" && o.Shape != "all")
            throw std::invalid_argument("--shape is nested, flat, real, both or all");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantrel-bench: %s\n", e.what());
        Usage();
        return std::nullopt;
    }
    if (o.Smoke) {
        o.SizeMb = 0.2;
        o.Reps = 1;
        o.Scaling = true;
        o.DeepLevels = 1000;
    }
    return o;
}

} // namespace vantrel::bench
