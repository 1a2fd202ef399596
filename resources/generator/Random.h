#pragma once

#include <cstdint>

namespace lumigra::generator {

// A small seeded generator (SplitMix64) whose sequence is the same on every platform and
// library, so a given seed always yields the same texture or sound.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    // Uniform in [low, high).
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // Roughly normal, mean 0 and deviation 1 (sum of uniforms: cheap and bounded).
    double gaussian();

private:
    std::uint64_t state_;
};

// A well-mixed hash of integer lattice coordinates, for noise that needs no stored tables.
std::uint64_t hashCoordinates(std::uint64_t seed, std::int64_t x, std::int64_t y);

}  // namespace lumigra::generator
