/*
 * Steps a 64-bit counter and scrambles it into each output. Every draw advances that one state, so
 * the order of calls decides the results; hashCoordinates shares the scrambler but keeps no state.
 */
#include "resources/generator/Random.h"

namespace lumigra::generator {

namespace {
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
}  // namespace

std::uint64_t Random::next() {
    state_ += 0x9e3779b97f4a7c15ULL;
    return mix(state_);
}

// Keeps the top 53 bits, which a double holds exactly, and scales by 2^-53, so the result stays
// below 1.
double Random::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double Random::gaussian() {
    double sum = 0;
    for (int i = 0; i < 6; ++i) sum += uniform();
    // Six uniforms have mean 3 and variance 6/12, so multiplying by the square root of 2 brings
    // the deviation to 1.
    return (sum - 3.0) * 1.4142135623730951;
}

std::uint64_t hashCoordinates(std::uint64_t seed, std::int64_t x, std::int64_t y) {
    return mix(mix(seed ^ static_cast<std::uint64_t>(x) * 0x9e3779b97f4a7c15ULL) ^
               static_cast<std::uint64_t>(y) * 0xc2b2ae3d27d4eb4fULL);
}

}  // namespace lumigra::generator
