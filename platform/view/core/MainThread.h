#pragma once

// The view layer is single-threaded: every view, layer, animation and gesture is
// touched on the thread that first used the layer (the Qt GUI thread in the app).

namespace lumigra::platform {

// True on the process's initial thread, the view layer's thread (defined by the foundation).
bool isMainThread();

// Aborts with a message when called off the view layer's thread (debug and release:
// a view touched from a worker thread corrupts the tree silently otherwise).
void assertMainThread(const char* where);

}  // namespace lumigra::platform
