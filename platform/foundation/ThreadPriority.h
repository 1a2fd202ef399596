#pragma once

// Background threads (decoding previews, encoding video) give way to the window's
// painting: the calling thread's priority drops by ten steps (nice), so on a busy
// machine a frame of the main thread does not wait behind the program's own background
// work. Threads the caller starts afterwards inherit the lower priority.

namespace lumigra::platform {

void yieldToForegroundWork();

}  // namespace lumigra::platform
