// A small seeded generator with its own range mapping, so a seed gives the same source on
// every compiler and standard library (the std distributions are not portable).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel::bench {

class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : state_(seed) {}

    // splitmix64
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [lo, hi], both included.
    std::int64_t Range(std::int64_t lo, std::int64_t hi)
    {
        const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<std::int64_t>(Next() % span);
    }

    // True with the given chance in percent.
    bool Percent(int chance) { return static_cast<int>(Next() % 100) < chance; }

    // An index below n, skewed towards 0 as names are in real configs: a few are used
    // everywhere, most now and then. A higher power gives a steeper skew.
    std::size_t Skewed(std::size_t n, int power)
    {
        double u = static_cast<double>(Next() >> 11) * 0x1.0p-53;
        double x = u;
        for (int i = 1; i < power; ++i) x *= u;
        return static_cast<std::size_t>(x * static_cast<double>(n));
    }

    template <class T> const auto& Pick(const T& items) { return items[Next() % items.size()]; }

private:
    std::uint64_t state_;
};

} // namespace vantrel::bench
