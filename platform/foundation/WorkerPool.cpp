/*
 * Runs submitted work on detached threads that share one queue, guarded by a single mutex. submit
 * wakes a waiting worker or starts a thread, and each worker takes items until it has idled for
 * five seconds. The running count and the queue together tell the exit handler when everything is
 * done.
 */
#include "platform/foundation/WorkerPool.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace lumigra::platform {

namespace {

// How long an exit waits for the work running and queued to be done; what takes longer
// goes on beside the exit, as it always did.
constexpr auto kExitDrain = std::chrono::seconds(2);

struct PoolState {
    std::mutex mutex;
    std::condition_variable condition;
    std::condition_variable drained;
    std::deque<std::function<void()>> work;
    int idle = 0;
    int running = 0;  // work being done, waits for other queues left out
};

thread_local bool isPoolWorker = false;

void drainAtExit();

PoolState& state() {
    static PoolState* s = [] {
        auto* made = new PoolState();  // outlives detached workers at exit
        std::atexit(drainAtExit);
        // Exit handlers run in reverse order of registration, so statics completed before the
        // pool's first use are destroyed after the drain.
        return made;
    }();
    return *s;
}

void drainAtExit() {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    s.drained.wait_for(lock, kExitDrain, [&] { return s.running == 0 && s.work.empty(); });
}

}  // namespace

WorkerPool& WorkerPool::shared() {
    static WorkerPool* pool = new WorkerPool();
    return *pool;
}

void WorkerPool::submit(std::function<void()> work) {
    auto& s = state();
    bool spawn = false;
    {
        std::lock_guard lock(s.mutex);
        s.work.push_back(std::move(work));
        // A notified worker stays in idle until it gets the mutex back, so idle is compared with
        // the queue length. With one idle worker, a second item submitted before it wakes makes 1
        // < 2 and starts a thread.
        if (s.idle >= static_cast<int>(s.work.size())) {
            s.condition.notify_one();
        } else {
            spawn = true;
        }
    }
    if (spawn) std::thread([this] { workerLoop(); }).detach();
}

void WorkerPool::workerLoop() {
    isPoolWorker = true;
    auto& s = state();
    std::unique_lock lock(s.mutex);
    while (true) {
        if (s.work.empty()) {
            ++s.idle;
            bool woke = s.condition.wait_for(lock, std::chrono::seconds(5), [&] { return !s.work.empty(); });
            --s.idle;
            if (!woke) return;
        }
        auto work = std::move(s.work.front());
        s.work.pop_front();
        // Raised under the same lock as the pop, so the drain never sees this item as neither
        // queued nor running.
        ++s.running;
        lock.unlock();
        work();
        lock.lock();
        if (--s.running == 0 && s.work.empty()) s.drained.notify_all();
    }
}

// Other threads were never added to running, so counting them would push it below zero.
WorkerPool::BlockedWait::BlockedWait() : counted_(isPoolWorker) {
    if (!counted_) return;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (--s.running == 0 && s.work.empty()) s.drained.notify_all();
}

WorkerPool::BlockedWait::~BlockedWait() {
    if (!counted_) return;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ++s.running;
}

}  // namespace lumigra::platform
