#include "platform/view/core/MainThread.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace lumigra::platform {

namespace {
const std::thread::id& viewThread() {
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}
}  // namespace

bool isMainThread() { return std::this_thread::get_id() == viewThread(); }

void assertMainThread(const char* where) {
    if (isMainThread()) return;
    std::fprintf(stderr, "view layer used off the main thread: %s\n", where);
    std::abort();
}

}  // namespace lumigra::platform
