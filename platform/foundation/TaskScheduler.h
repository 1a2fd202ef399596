#pragma once

// The ordering rules shared by dispatch queues and operation queues: work items start in
// the order they were added, at most `maxConcurrent` at a time, not while suspended; a
// barrier item waits until everything before it has finished and runs alone; an item
// that is not ready yet (dependencies) lets later items pass unless a barrier is between.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace lumigra::platform {

class TaskScheduler : public std::enable_shared_from_this<TaskScheduler> {
public:
    // Starts a work item; the item calls `done` when it has finished (possibly later,
    // from any thread).
    using Start = std::function<void(std::function<void()> done)>;
    // Runs a started item's code somewhere (a pool thread, the main run loop).
    using Executor = std::function<void(std::function<void()>)>;

    TaskScheduler(Executor executor, int maxConcurrent);
    // Runs work on the main run loop, or on the shared worker pool.
    static Executor executor(bool onMainRunLoop);

    void add(Start start, bool barrier = false, std::function<bool()> isReady = nullptr);
    void setMaxConcurrent(int count);  // a value below 1 means no limit
    int maxConcurrent() const;
    void suspend();
    void resume();
    bool isSuspended() const;
    std::size_t pendingCount() const;
    std::size_t runningCount() const;
    // Starts whatever may start now; also called when readiness changes.
    void pump();

private:
    struct Item {
        Start start;
        bool barrier;
        std::function<bool()> isReady;
    };
    void finished(bool barrier);

    Executor executor_;
    mutable std::mutex mutex_;
    std::deque<Item> pending_;
    int running_ = 0;
    bool barrierRunning_ = false;
    int suspendCount_ = 0;
    int maxConcurrent_;
};

// Sets a thread-local "current" pointer for the life of the scope (the queue running
// the calling code), restoring the previous one after.
template <class T>
class ScopedCurrent {
public:
    ScopedCurrent(T*& slot, T* value) : slot_(slot), previous_(slot) { slot_ = value; }
    ~ScopedCurrent() { slot_ = previous_; }
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;

private:
    T*& slot_;
    T* previous_;
};

}  // namespace lumigra::platform
