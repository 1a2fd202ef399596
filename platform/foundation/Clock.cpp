#include "platform/foundation/Clock.h"

#include <chrono>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumigra::platform {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<SystemClock> SystemClock::shared() {
    static auto clock = std::make_shared<SystemClock>();
    return clock;
}

bool isMainThread() {
    // On Linux the initial thread's id equals the process id.
    static thread_local const bool main = static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
    return main;
}

}  // namespace lumigra::platform
