/*
 * Keeps a list of unfinished operations and gives a TaskScheduler one task per operation. The task
 * starts the operation, whose finish callback takes it off the list and then calls the scheduler's
 * done. Waits and counts look at the list, under mutex_, while order, limits and suspension are
 * left to the scheduler. Main-thread work goes through handOff_, so a main thread waiting on the
 * queue can run it.
 */
#include "platform/foundation/OperationQueue.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/MainThreadHandOff.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TaskScheduler.h"

#include <algorithm>

namespace lumigra::platform {

namespace {
// The queue whose operation is being started on this thread; null elsewhere, where current() falls
// back on isMainThread().
thread_local OperationQueue* currentOperationQueue = nullptr;
}  // namespace

OperationQueue::OperationQueue(std::string name, bool isMain) : name_(std::move(name)), isMain_(isMain) {
    TaskScheduler::Executor executor = TaskScheduler::executor(isMain);
    if (isMain) {
        // The main queue's operations are its main-thread work: a wait for the queue runs them.
        executor = [handOff = handOff_](std::function<void()> work) {
            RunLoop::main().perform(handOff->add(std::move(work)));
        };
    }
    scheduler_ = std::make_shared<TaskScheduler>(std::move(executor), isMain ? 1 : 0);
}

std::shared_ptr<OperationQueue> OperationQueue::main() {
    static auto queue = std::make_shared<OperationQueue>("main", true);
    return queue;
}

std::shared_ptr<OperationQueue> OperationQueue::make(std::string name) {
    return std::make_shared<OperationQueue>(std::move(name), false);
}

OperationQueue* OperationQueue::current() {
    if (currentOperationQueue) return currentOperationQueue;
    return isMainThread() ? main().get() : nullptr;
}

// The operation is listed before the scheduler gets it: otherwise a fast one could finish, and be
// looked for by removeFinished, before it was in operations_.
void OperationQueue::enqueue(const std::shared_ptr<Operation>& operation, bool barrier, std::function<bool()> isReady) {
    {
        std::lock_guard lock(mutex_);
        operations_.push_back(operation);
    }
    operation->setHandOff(handOff_);
    // The task keeps the queue alive through `self`; shared_from_this() needs a queue owned by a
    // shared_ptr, as main() and make() create it.
    auto self = shared_from_this();
    scheduler_->add(
        [self, operation](std::function<void()> done) {
            // Registered before start(), since the operation may finish inside it. The raw pointer
            // keeps the operation from owning itself through its own callback; removeFinished only
            // compares the address.
            operation->whenFinished([self, op = operation.get(), done] {
                self->removeFinished(op);
                done();
            });
            ScopedCurrent<OperationQueue> scope(currentOperationQueue, self.get());
            operation->start();
        },
        barrier, std::move(isReady));
}

void OperationQueue::addOperation(const std::shared_ptr<Operation>& operation) {
    std::weak_ptr<TaskScheduler> weakScheduler = scheduler_;
    // A dependency finishing may make this operation ready.
    for (const auto& dependency : operation->dependencies())
        dependency->whenFinished([weakScheduler] {
            if (auto s = weakScheduler.lock()) s->pump();
        });
    std::weak_ptr<Operation> weakOperation = operation;
    enqueue(operation, false, [weakOperation] {
        auto op = weakOperation.lock();
        // A cancelled operation counts as ready, so it gets its turn without waiting for its
        // dependencies.
        return !op || op->isReady() || op->isCancelled();
    });
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void()> block) {
    auto op = BlockOperation::make(std::move(block));
    addOperation(op);
    return op;
}

void OperationQueue::addBarrierBlock(std::function<void()> block) {
    enqueue(BlockOperation::make(std::move(block)), true, nullptr);
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    if (!isMain_) scheduler_->setMaxConcurrent(count);
}

int OperationQueue::maxConcurrentOperationCount() const { return scheduler_->maxConcurrent(); }

void OperationQueue::setSuspended(bool suspended) {
    if (suspended == scheduler_->isSuspended()) return;
    if (suspended) scheduler_->suspend();
    else scheduler_->resume();
}

bool OperationQueue::isSuspended() const { return scheduler_->isSuspended(); }

void OperationQueue::cancelAllOperations() {
    // operations() returns a copy, so mutex_ is free while cancel() runs.
    for (const auto& op : operations()) op->cancel();
    scheduler_->pump();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    if (isMainThread()) {
        // The condition is tested again after removeFinished calls wake(); other threads wait on
        // emptied_ instead.
        handOff_->wait([this] { return operationCount() == 0; });
        return;
    }
    std::unique_lock lock(mutex_);
    emptied_.wait(lock, [this] { return operations_.empty(); });
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(mutex_);
    return operations_;
}

void OperationQueue::removeFinished(const Operation* operation) {
    {
        std::lock_guard lock(mutex_);
        std::erase_if(operations_, [operation](const auto& op) { return op.get() == operation; });
        if (operations_.empty()) emptied_.notify_all();
    }
    // Called with mutex_ released, because the main thread's wait condition locks it through
    // operationCount().
    handOff_->wake();
}

}  // namespace lumigra::platform
