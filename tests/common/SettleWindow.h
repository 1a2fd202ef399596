#pragma once

// Lets a window's screens come to rest in a test on virtual time: what was delivered to
// the main queue lands and animations advance, frame by frame of 50 ms, with the window
// laid out after each.

#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "tests/common/MainLoop.h"

namespace lumigra::testing {

inline void settleWindow(platform::Window& window, int frames) {
    for (int i = 0; i < frames; ++i) {
        pumpMainLoopUntil([] { return true; });
        platform::FrameClock::shared().advance(0.05);
        window.layoutIfNeeded();
    }
}

}  // namespace lumigra::testing
