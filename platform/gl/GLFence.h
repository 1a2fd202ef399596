#pragma once

// A point in one context's stream of GL commands that another thread can wait for: the
// drawing context puts one after the work it hands on, and a worker with a shared context
// waits until that work is done before it reads the results. Putting one flushes the
// drawing context, so the work runs without anyone waiting for it there.

#include <memory>

namespace lumigra::platform {

class GLFence {
public:
    // A fence after everything issued so far in the context current on this thread;
    // nullptr when EGL gives no fences (the caller then finishes the work itself).
    static std::shared_ptr<GLFence> insert();
    ~GLFence();
    GLFence(const GLFence&) = delete;
    GLFence& operator=(const GLFence&) = delete;

    // Blocks until the work before the fence is done; false when EGL reports an error.
    bool wait();

private:
    GLFence(void* display, void* sync) : display_(display), sync_(sync) {}
    void* display_;
    void* sync_;
};

}  // namespace lumigra::platform
