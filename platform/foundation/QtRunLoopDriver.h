#pragma once

// Lets Qt's event loop drive a run loop: posted tasks wake the Qt loop, which runs a pass
// of the run loop; a single-shot Qt timer is armed for the next run-loop timer. Install
// once on the thread that runs QGuiApplication::exec() (the main thread).

#include <memory>

namespace lumigra::platform {

class RunLoop;

class QtRunLoopDriver {
public:
    explicit QtRunLoopDriver(RunLoop& loop);
    ~QtRunLoopDriver();
    QtRunLoopDriver(const QtRunLoopDriver&) = delete;
    QtRunLoopDriver& operator=(const QtRunLoopDriver&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lumigra::platform
