#pragma once

// The view layer is single-threaded: every view, layer, animation and gesture is
// touched on the main thread (the Qt GUI thread in the app).

#include "platform/foundation/Clock.h"  // isMainThread: the process's initial thread

namespace lumigra::platform {

// Aborts with a message when called off the view layer's thread (debug and release:
// a view touched from a worker thread corrupts the tree silently otherwise).
void assertMainThread(const char* where);

}  // namespace lumigra::platform
