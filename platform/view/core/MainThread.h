#pragma once

// The view layer is single-threaded: every view, layer, animation and gesture is
// touched on the main thread (the process's initial thread, which runs the Qt GUI loop).

namespace lumigra::platform {

// True on the main thread (defined with the run loop in the foundation).
bool isMainThread();

// Aborts with a message when called off the view layer's thread (debug and release:
// a view touched from a worker thread corrupts the tree silently otherwise).
void assertMainThread(const char* where);

}  // namespace lumigra::platform
