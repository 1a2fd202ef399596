#include "platform/foundation/WorkerPool.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace lumigra::platform {

namespace {
struct PoolState {
    std::mutex mutex;
    std::condition_variable condition;
    std::deque<std::function<void()>> work;
    int idle = 0;
};
PoolState& state() {
    static PoolState* s = new PoolState();  // outlives detached workers at exit
    return *s;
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
        if (s.idle >= static_cast<int>(s.work.size())) {
            s.condition.notify_one();
        } else {
            spawn = true;
        }
    }
    if (spawn) std::thread([this] { workerLoop(); }).detach();
}

void WorkerPool::workerLoop() {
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
        lock.unlock();
        work();
        lock.lock();
    }
}

}  // namespace lumigra::platform
