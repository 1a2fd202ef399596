#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TaskScheduler.h"
#include "platform/foundation/WorkerPool.h"

#include <future>

namespace lumigra::platform {

namespace {
thread_local DispatchQueue* currentQueue = nullptr;
}  // namespace

DispatchQueue::DispatchQueue(Kind kind, std::string label) : kind_(kind), label_(std::move(label)) {
    scheduler_ = std::make_shared<TaskScheduler>(TaskScheduler::executor(kind == Kind::Main), kind == Kind::Concurrent ? 0 : 1);
}

DispatchQueue::~DispatchQueue() = default;

// The shared queues live for the process, as the run loop they feed does: a worker that
// finishes while the process exits may still hand its result to them, after the static
// objects are gone.
std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<DispatchQueue>(Kind::Main, "com.nimbrel.lumigra.main"));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global() {
    static auto* queue =
        new std::shared_ptr<DispatchQueue>(std::make_shared<DispatchQueue>(Kind::Concurrent, "com.nimbrel.lumigra.global"));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeSerial(std::string label) {
    return std::make_shared<DispatchQueue>(Kind::Serial, std::move(label));
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeConcurrent(std::string label) {
    return std::make_shared<DispatchQueue>(Kind::Concurrent, std::move(label));
}

DispatchQueue* DispatchQueue::current() {
    if (currentQueue) return currentQueue;
    return isMainThread() ? main().get() : nullptr;
}

void DispatchQueue::add(std::function<void()> block, bool barrier) {
    auto self = shared_from_this();
    scheduler_->add(
        [self, block = std::move(block)](std::function<void()> done) {
            {
                ScopedCurrent<DispatchQueue> scope(currentQueue, self.get());
                block();
            }
            done();
        },
        barrier);
}

void DispatchQueue::async(std::function<void()> block) { add(std::move(block), false); }
void DispatchQueue::asyncBarrier(std::function<void()> block) { add(std::move(block), true); }

void DispatchQueue::waitFor(const std::function<void()>& block, bool barrier) {
    // The main thread is the main queue's one thread: its blocks there run at once.
    if (isCurrent() || (kind_ == Kind::Main && isMainThread())) {
        block();
        return;
    }
    std::promise<void> finished;
    auto future = finished.get_future();
    std::function<void()> body = [&] { block(); finished.set_value(); };
    // A hop to the main queue from an operation that the main thread may be waiting for:
    // that wait runs it, else neither would go on.
    if (kind_ == Kind::Main)
        if (OperationQueue* queue = OperationQueue::current()) body = queue->mainThreadHandOff().add(std::move(body));
    add(std::move(body), barrier);
    WorkerPool::BlockedWait waiting;
    future.wait();
}

void DispatchQueue::sync(const std::function<void()>& block) { waitFor(block, false); }
void DispatchQueue::syncBarrier(const std::function<void()>& block) { waitFor(block, true); }

void DispatchQueue::asyncAfter(double seconds, std::function<void()> block) {
    auto self = shared_from_this();
    RunLoop::main().scheduleTimer(seconds, false, [self, block = std::move(block)](Timer&) mutable {
        self->async(std::move(block));
    });
}

void DispatchQueue::suspend() { scheduler_->suspend(); }
void DispatchQueue::resume() { scheduler_->resume(); }

}  // namespace lumigra::platform
