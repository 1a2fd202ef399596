/*
 * Turns a view call made off the main thread into an immediate abort that names the caller.
 */
#include "platform/view/core/MainThread.h"

#include <cstdio>
#include <cstdlib>

namespace lumigra::platform {

void assertMainThread(const char* where) {
    if (isMainThread()) return;
    std::fprintf(stderr, "view layer used off the main thread: %s\n", where);
    std::abort();
}

}  // namespace lumigra::platform
