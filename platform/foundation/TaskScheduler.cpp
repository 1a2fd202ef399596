/*
 * Decides when queued work may start and passes it to an executor. add(), setMaxConcurrent() and
 * resume() change the state under mutex_ and then call pump(), which takes startable items out of
 * pending_. An item's done callback leads to finished(), which frees its slot and pumps again, so
 * the queue moves on without a thread of its own. The scheduler must be owned by a shared_ptr,
 * because pump() uses shared_from_this().
 */
#include "platform/foundation/TaskScheduler.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"

#include <climits>
#include <vector>

namespace lumigra::platform {

// No limit is stored as INT_MAX, so pump() needs no special case; maxConcurrent() reports it as
// -1.
TaskScheduler::TaskScheduler(Executor executor, int maxConcurrent)
    : executor_(std::move(executor)), maxConcurrent_(maxConcurrent < 1 ? INT_MAX : maxConcurrent) {}

TaskScheduler::Executor TaskScheduler::executor(bool onMainRunLoop) {
    if (onMainRunLoop) return [](std::function<void()> work) { RunLoop::main().perform(std::move(work)); };
    return [](std::function<void()> work) { WorkerPool::shared().submit(std::move(work)); };
}

void TaskScheduler::add(Start start, bool barrier, std::function<bool()> isReady) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back({std::move(start), barrier, std::move(isReady)});
    }
    pump();
}

void TaskScheduler::setMaxConcurrent(int count) {
    {
        std::lock_guard lock(mutex_);
        maxConcurrent_ = count < 1 ? INT_MAX : count;
    }
    pump();
}

int TaskScheduler::maxConcurrent() const {
    std::lock_guard lock(mutex_);
    return maxConcurrent_ == INT_MAX ? -1 : maxConcurrent_;
}

// Suspensions nest, and each needs its own resume(). Items already started carry on.
void TaskScheduler::suspend() {
    std::lock_guard lock(mutex_);
    ++suspendCount_;
}

void TaskScheduler::resume() {
    {
        std::lock_guard lock(mutex_);
        if (suspendCount_ > 0) --suspendCount_;
    }
    pump();
}

bool TaskScheduler::isSuspended() const {
    std::lock_guard lock(mutex_);
    return suspendCount_ > 0;
}

std::size_t TaskScheduler::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::size_t TaskScheduler::runningCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(running_);
}

void TaskScheduler::pump() {
    std::vector<Item> toStart;
    {
        std::lock_guard lock(mutex_);
        if (suspendCount_ > 0) return;
        bool skipped = false;  // a waiting item holds back any barrier behind it
        // With limit 2 and A, B, barrier C, D waiting, A and B start; C starts once both are done,
        // and D only after C.
        for (auto it = pending_.begin(); it != pending_.end() && !barrierRunning_;) {
            if (it->barrier) {
                if (running_ > 0 || skipped) break;
                barrierRunning_ = true;
            } else {
                if (running_ >= maxConcurrent_) break;
                // Called with mutex_ held, so isReady must not call back into this scheduler.
                if (it->isReady && !it->isReady()) { skipped = true; ++it; continue; }
            }
            // Counted before the lock is released, so a pump() on another thread sees the slot as
            // taken.
            ++running_;
            toStart.push_back(std::move(*it));
            it = pending_.erase(it);
        }
    }
    // The executor is called without the lock because it may run the work at once, and done then
    // locks mutex_. The captured self keeps the scheduler alive until the work is over.
    auto self = shared_from_this();
    for (auto& item : toStart) {
        bool barrier = item.barrier;
        auto start = std::move(item.start);
        executor_([self, start = std::move(start), barrier]() mutable {
            // A second call of done is ignored; it would otherwise lower running_ twice.
            auto doneFlag = std::make_shared<std::once_flag>();
            start([self, barrier, doneFlag] { std::call_once(*doneFlag, [&] { self->finished(barrier); }); });
        });
    }
}

void TaskScheduler::finished(bool barrier) {
    {
        std::lock_guard lock(mutex_);
        --running_;
        if (barrier) barrierRunning_ = false;
    }
    pump();
}

}  // namespace lumigra::platform
