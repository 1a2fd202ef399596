/*
 * Sets the process-wide SIGPIPE action to ignore; call_once makes concurrent first callers wait
 * until it is in place.
 */
#include "platform/foundation/BrokenPipe.h"

#include <csignal>
#include <mutex>

namespace lumigra::platform {

void ignoreBrokenPipeSignal() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);
    });
}

}  // namespace lumigra::platform
