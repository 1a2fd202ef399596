#pragma once

// Background threads (decoding previews, encoding video) give way to the window's
// painting: the calling thread's priority drops by ten steps (nice), so on a busy
// machine a frame of the main thread does not wait behind the program's own background
// work. Threads the caller starts afterwards inherit the lower priority.

#include <functional>

namespace lumigra::platform {

void yieldToForegroundWork();
// Runs the work on a thread of its own at the lower priority and waits for it: for work
// items on a shared pool's threads, which must keep their own priority.
void runGivingWayToForegroundWork(const std::function<void()>& work);

}  // namespace lumigra::platform
