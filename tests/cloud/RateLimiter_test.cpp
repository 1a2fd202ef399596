// The service's request rate per key, on a clock the test moves.

#include "cloud/server/RateLimiter.h"

#include <gtest/gtest.h>

namespace lumigra::testing {
namespace {

using gallery::RateLimiter;
using namespace std::chrono_literals;

// take answers nothing when the request is admitted and the seconds to wait when it is refused, so
// the FALSE assertions here mean admitted. Every time is computed from one fixed start, so the
// result doesn't depend on how fast the test runs.
TEST(RateLimiter, TakesABurstThenOneRequestPerIntervalAndSaysHowLongToWait) {
    RateLimiter limiter(10, 2);  // 10 a second, bursts of 20
    const auto start = RateLimiter::Clock::time_point{} + 1h;
    for (int i = 0; i < 20; ++i) ASSERT_FALSE(limiter.take("a", start)) << i;
    auto wait = limiter.take("a", start);
    ASSERT_TRUE(wait);
    // The burst is spent and tokens return at 10 a second, so the next one is 1/10 s away.
    EXPECT_NEAR(*wait, 0.1, 1e-9);
    EXPECT_FALSE(limiter.take("b", start)) << "another key has its own bucket";
    // 100 ms at 10 a second earns exactly one token: this call spends it, and the next at the same
    // instant is refused.
    EXPECT_FALSE(limiter.take("a", start + 100ms));
    EXPECT_TRUE(limiter.take("a", start + 100ms));
    // A long pause refills the burst, no more.
    for (int i = 0; i < 20; ++i) ASSERT_FALSE(limiter.take("a", start + 1h)) << i;
    EXPECT_TRUE(limiter.take("a", start + 1h));
}

TEST(RateLimiter, NoLimitTakesEverythingAndRemembersNoOne) {
    RateLimiter limiter(0, 4);
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(limiter.take("a"));
    EXPECT_EQ(limiter.keysRemembered(), 0u);
}

TEST(RateLimiter, ForgetsKeysWhoseBucketsRefilled) {
    RateLimiter limiter(10, 1);
    const auto start = RateLimiter::Clock::time_point{} + 1h;
    // Each client spends one of its 10 tokens, which returns after 0.1 s. By start + 10s all 5000
    // buckets are full again, and the single take for "late" is enough to drop them.
    for (int i = 0; i < 5000; ++i) limiter.take("client " + std::to_string(i), start);
    EXPECT_EQ(limiter.keysRemembered(), 5000u);
    limiter.take("late", start + 10s);
    EXPECT_EQ(limiter.keysRemembered(), 1u) << "the idle clients are forgotten";
}

}  // namespace
}  // namespace lumigra::testing
