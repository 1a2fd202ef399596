#include "platform/foundation/ThreadPriority.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

int threadNice() {
    errno = 0;
    return ::getpriority(PRIO_PROCESS, ::gettid());
}

// Background work runs below the caller's priority on a thread of its own, is done when
// the call returns, and leaves the caller's own priority as it was.
TEST(ThreadPriority, BackgroundWorkRunsLowerAndLeavesTheCallerAsItWas) {
    const int caller = threadNice();
    int inside = caller;
    std::thread::id where;
    lumigra::platform::runGivingWayToForegroundWork([&] {
        inside = threadNice();
        where = std::this_thread::get_id();
    });
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_EQ(inside, std::min(caller + 10, 19));
    EXPECT_EQ(threadNice(), caller);
}

}  // namespace
