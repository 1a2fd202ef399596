#pragma once

// Pumps the main run loop until a condition holds, for tests that wait on completions
// delivered to the main queue. Waits in real time (at most 20 s), so it also works while
// the main loop runs on a virtual clock.

#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <functional>
#include <thread>

namespace lumigra::testing {

inline bool pumpMainLoopUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!platform::RunLoop::main().runOnce()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace lumigra::testing
