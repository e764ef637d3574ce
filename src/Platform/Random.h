#pragma once

#include <cstdint>
#include <random>
#include <vector>

// The source of every random choice, injected so behaviours are deterministic in tests.
class Random {
public:
    virtual ~Random() = default;
    // Uniform in [0, 1).
    virtual double nextDouble() = 0;

    // Uniform in [lo, hi); returns lo when hi <= lo.
    double uniform(double lo, double hi) { return hi <= lo ? lo : lo + (hi - lo) * nextDouble(); }
    // Uniform integer in [lo, hi], both ends included; returns lo when hi < lo.
    int intIn(int lo, int hi) {
        if (hi <= lo) return lo;
        const auto span = static_cast<int64_t>(hi) - lo + 1;
        auto k = static_cast<int64_t>(nextDouble() * double(span));
        if (k >= span) k = span - 1;
        return static_cast<int>(lo + k);
    }
    // True with probability p.
    bool chance(double p) { return nextDouble() < p; }
    // An index into a container of `count` elements; 0 when count is 0.
    size_t index(size_t count) { return count == 0 ? 0 : size_t(intIn(0, int(count) - 1)); }
    template <class C>
    const auto& pick(const C& c) {
        auto it = std::begin(c);
        std::advance(it, index(std::size(c)));
        return *it;
    }

    static Random& system();
};

// Mersenne twister; seeded from the system for real use, from a number for reproducible runs.
class SeededRandom final : public Random {
public:
    explicit SeededRandom(uint64_t seed) : engine_(seed) {}
    SeededRandom() : engine_(std::random_device{}()) {}
    double nextDouble() override { return dist_(engine_); }

private:
    std::mt19937_64 engine_;
    std::uniform_real_distribution<double> dist_{0.0, 1.0};
};
