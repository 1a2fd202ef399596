/*
 * Runs posted jobs on one thread that owns a context sharing objects with the drawing one. The
 * constructor waits until that thread has made its context or failed, then post feeds a queue
 * guarded by the mutex, and the destructor sets the ending flag and joins.
 */
#include "platform/gl/SharedContextWorker.h"

#include "platform/gl/HeadlessGLContext.h"

#include <stdexcept>

namespace lumigra::platform {

SharedContextWorker::SharedContextWorker(const HeadlessGLContext& drawing) {
    std::promise<void> started;
    auto ready = started.get_future();
    thread_ = std::thread([this, &drawing, &started] { run(drawing, started); });
    try {
        ready.get();
    } catch (...) {
        // A std::thread destroyed while still joinable ends the process, so the thread is joined
        // before the error is passed on.
        thread_.join();
        throw;
    }
}

SharedContextWorker::~SharedContextWorker() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SharedContextWorker::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SharedContextWorker::run(const HeadlessGLContext& drawing, std::promise<void>& started) {
    std::unique_ptr<HeadlessGLContext> context;
    try {
        // Current on this thread from here on; its own framebuffer is never drawn to.
        context = std::make_unique<HeadlessGLContext>(
            HeadlessGLContext::Options{.width = 1, .height = 1, .depthStencil = false, .shareWith = &drawing});
    } catch (...) {
        started.set_exception(std::current_exception());
        return;
    }
    started.set_value();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
            // An empty queue after the wait means ending_ is set; jobs still queued at that point
            // are run first.
            if (jobs_.empty()) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The lock is released by now, so other threads, and the job itself, can post meanwhile. A
        // job must not let an exception escape, as that would terminate the process.
        job();
    }
}

}  // namespace lumigra::platform
