#include "platform/view/core/MainThread.h"

#include "platform/foundation/Clock.h"

#include <cstdio>
#include <cstdlib>

namespace lumigra::platform {

// isMainThread is the foundation's (the process's initial thread, where the main run
// loop and the Qt GUI thread live); one definition serves both layers.

void assertMainThread(const char* where) {
    if (isMainThread()) return;
    std::fprintf(stderr, "view layer used off the main thread: %s\n", where);
    std::abort();
}

}  // namespace lumigra::platform
