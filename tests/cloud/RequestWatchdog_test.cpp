#include "cloud/database/RequestWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using lumigra::cloud::RequestWatchdog;
using namespace std::chrono_literals;

namespace {

bool waitFor(const std::atomic<bool>& flag, std::chrono::milliseconds limit) {
    const auto end = RequestWatchdog::Clock::now() + limit;
    while (!flag && RequestWatchdog::Clock::now() < end) std::this_thread::sleep_for(5ms);
    return flag;
}

}  // namespace

// A request that ends well disarms its abort while the watchdog is waiting for that very
// request's deadline; the watchdog must go on from state that still exists and serve the
// next request.
TEST(RequestWatchdog, ARequestDisarmedWhileTheWatchdogAwaitsItsDeadlineLeavesTheNextOneServed) {
    RequestWatchdog watchdog;
    std::atomic<bool> firstAborted = false, secondAborted = false;
    const auto first = watchdog.arm(RequestWatchdog::Clock::now() + 10s, [&] { firstAborted = true; });
    std::this_thread::sleep_for(50ms);  // the watchdog is now waiting for the first deadline
    watchdog.disarm(first);
    watchdog.arm(RequestWatchdog::Clock::now() + 20ms, [&] { secondAborted = true; });

    EXPECT_TRUE(waitFor(secondAborted, 5s)) << "the second request was never aborted at its deadline";
    EXPECT_FALSE(firstAborted);
}
