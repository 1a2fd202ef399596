#pragma once

// Work another thread hands to the main thread while the main thread may be blocked
// waiting for that thread's queue (OperationQueue::waitUntilAllOperationsAreFinished,
// Operation::waitUntilFinished). The main run loop runs the work in its turn as usual,
// and a main thread blocked in wait() runs it there; whichever comes first runs it, once.
//
// A wait runs nothing else: no timer, frame, input or other queue's work, so the code
// that waits is never entered again from inside its own wait (an autosave that fell due
// inside a save started another save, which waited in turn, until the app froze).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace lumigra::platform {

class MainThreadHandOff {
public:
    // Keeps the work for a waiter and answers the task to post to the main thread; the
    // task and a waiter run the work once between them. Safe from any thread.
    std::function<void()> add(std::function<void()> work);
    // Main thread: blocks until `done` holds, running the work handed over meanwhile.
    void wait(const std::function<bool()>& done);
    // Makes a waiter test its condition again. Safe from any thread.
    void wake();

private:
    struct Work;
    // Runs the work handed over and not run yet, in order; answers whether any ran.
    bool runHandedOver();

    std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<std::shared_ptr<Work>> handedOver_;
    std::uint64_t changes_ = 0;
};

}  // namespace lumigra::platform
