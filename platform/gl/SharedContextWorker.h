#pragma once

// A thread of its own with a GL context that shares another context's textures: work
// that only reads what the drawing context made (copying a layer's pixels into memory)
// runs here, so the thread that draws never waits for it. Jobs run one at a time in the
// order posted, each with the worker's context current.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace lumigra::platform {

class HeadlessGLContext;

class SharedContextWorker {
public:
    // Starts the thread and makes its context, sharing `drawing`'s objects. Throws
    // std::runtime_error when EGL gives no such context.
    explicit SharedContextWorker(const HeadlessGLContext& drawing);
    // Runs the jobs already posted, then ends the thread and its context.
    ~SharedContextWorker();
    SharedContextWorker(const SharedContextWorker&) = delete;
    SharedContextWorker& operator=(const SharedContextWorker&) = delete;

    void post(std::function<void()> job);

private:
    void run(const HeadlessGLContext& drawing, std::promise<void>& started);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace lumigra::platform
