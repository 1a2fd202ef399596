/*
 * Keeps a single minstd generator behind a mutex for its callers, with an atomic flag that turns
 * clock seeding into a no-op while a chosen seed is held.
 */
#include "engine/brushes/BrushRandom.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <random>

namespace {

struct RandomSource {
    std::mutex mutex;
    std::minstd_rand generator{1};
    std::atomic<bool> held{false};
};

RandomSource& source()
{
    static RandomSource* instance = new RandomSource;  // never destroyed: brushes may outlive statics
    return *instance;
}

}  // namespace

void brushRandomSeed(uint32_t seed)
{
    RandomSource& s = source();
    std::lock_guard lock(s.mutex);
    // A purely multiplicative generator could never leave state zero, so one stands in for it.
    s.generator.seed(seed == 0 ? 1u : seed);
}

void brushRandomSeedFromTime()
{
    if (source().held.load()) return;
    brushRandomSeed(static_cast<uint32_t>(std::time(nullptr)));
}

int64_t brushRandomNext()
{
    RandomSource& s = source();
    std::lock_guard lock(s.mutex);
    // minstd gives values in [1, 2^31 - 2]; subtracting one keeps them in [0, 2^31).
    return static_cast<int64_t>(s.generator()) - 1;
}

void brushRandomHoldSeed(bool hold) { source().held.store(hold); }
