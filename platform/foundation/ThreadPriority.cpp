/*
 * Lowers the priority of the calling thread, or of a temporary thread made for one piece of work.
 */
#include "platform/foundation/ThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace lumigra::platform {

void yieldToForegroundWork() {
    const pid_t thread = ::gettid();
    // -1 is also a valid priority, so only errno shows a failure.
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0) ::setpriority(PRIO_PROCESS, thread, std::min(current + 10, 19));
}

void runGivingWayToForegroundWork(const std::function<void()>& work) {
    std::thread([&work] {
        yieldToForegroundWork();
        work();
    }).join();
}

}  // namespace lumigra::platform
