#pragma once

// Writing to a socket whose peer has gone raises SIGPIPE, which ends the process unless
// it is ignored. The app talks to services that may drop a connection at any moment, so
// the signal is ignored process-wide and such a write fails with EPIPE instead, which the
// caller reports like any other failed request.

namespace lumigra::platform {

// Ignores SIGPIPE from now on (once; later calls do nothing).
void ignoreBrokenPipeSignal();

}  // namespace lumigra::platform
