/*
 * Carries an operation through executing, finished and cancelled, and tells observers, waiters,
 * the completion block and the finish hooks. The state flags are atomic and read without the
 * mutex, which guards the lists and blocks. Callbacks run with the mutex released, so they may
 * call back into the operation.
 */
#include "platform/foundation/Operation.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/MainThreadHandOff.h"
#include "platform/foundation/WorkerPool.h"

namespace lumigra::platform {

void Operation::start() {
    // A cancelled operation still finishes, so that its waiters and the operations depending on it
    // can go on.
    if (isCancelled()) {
        setFinished(true);
        return;
    }
    setExecuting(true);
    main();
    setExecuting(false);
    setFinished(true);
}

void Operation::cancel() {
    // Only the first cancel notifies. It just sets the flag: a main() already running has to check
    // isCancelled() itself to stop early.
    if (cancelled_.exchange(true)) return;
    notifyState("isCancelled");
}

bool Operation::isReady() const {
    std::lock_guard lock(mutex_);
    for (const auto& d : dependencies_)
        if (!d->isFinished()) return false;
    return true;
}

void Operation::addDependency(const std::shared_ptr<Operation>& operation) {
    std::lock_guard lock(mutex_);
    dependencies_.push_back(operation);
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const {
    std::lock_guard lock(mutex_);
    return dependencies_;
}

void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    completionBlock_ = std::move(block);
}

std::function<void()> Operation::completionBlock() const {
    std::lock_guard lock(mutex_);
    return completionBlock_;
}

void Operation::waitUntilFinished() {
    std::shared_ptr<MainThreadHandOff> handOff;
    {
        std::lock_guard lock(mutex_);
        handOff = handOff_.lock();
    }
    if (handOff && isMainThread()) {
        // finishedCondition_ does not wake this wait; the condition is tested again only after an
        // add() or wake() on the hand-off.
        handOff->wait([this] { return isFinished(); });
        return;
    }
    std::unique_lock lock(mutex_);
    finishedCondition_.wait(lock, [this] { return isFinished(); });
}

int Operation::addStateObserver(std::function<void(const std::string&)> observer) {
    std::lock_guard lock(mutex_);
    int id = nextObserverId_++;
    stateObservers_.emplace_back(id, std::move(observer));
    return id;
}

void Operation::removeStateObserver(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(stateObservers_, [id](const auto& o) { return o.first == id; });
}

void Operation::notifyState(const std::string& key) {
    std::vector<std::function<void(const std::string&)>> observers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& o : stateObservers_) observers.push_back(o.second);
    }
    for (const auto& o : observers) o(key);
}

void Operation::setExecuting(bool executing) {
    executing_ = executing;
    notifyState("isExecuting");
}

void Operation::setFinished(bool finished) {
    // The exchange finds the first change to finished. A repeated setFinished(true) still notifies
    // observers but runs neither hooks nor completion again.
    bool wasFinished = finished_.exchange(finished);
    notifyState("isFinished");
    if (!finished || wasFinished) return;
    std::vector<std::function<void()>> hooks;
    std::function<void()> completion;
    {
        // Taken after the flag is set, so a waiter that has just read it as false is already
        // asleep when notify_all comes and cannot miss it.
        std::lock_guard lock(mutex_);
        hooks.swap(finishHooks_);
        completion = completionBlock_;
    }
    finishedCondition_.notify_all();
    // The completion block goes to the worker pool, while the hooks run here on the finishing
    // thread.
    if (completion) WorkerPool::shared().submit(std::move(completion));
    for (auto& hook : hooks) hook();
}

void Operation::setHandOff(const std::shared_ptr<MainThreadHandOff>& handOff) {
    std::lock_guard lock(mutex_);
    handOff_ = handOff;
}

void Operation::whenFinished(std::function<void()> hook) {
    {
        std::lock_guard lock(mutex_);
        // Tested under the same mutex that setFinished takes to collect the hooks: a hook is
        // either stored in time to be collected or run at once below, never lost or run twice.
        if (!finished_) {
            finishHooks_.push_back(std::move(hook));
            return;
        }
    }
    hook();
}

std::shared_ptr<BlockOperation> BlockOperation::make(std::function<void()> block) {
    auto op = std::make_shared<BlockOperation>();
    op->addExecutionBlock(std::move(block));
    return op;
}

void BlockOperation::addExecutionBlock(std::function<void()> block) { blocks_.push_back(std::move(block)); }

void BlockOperation::main() {
    // Cancellation is not checked between blocks, so once started they all run.
    for (const auto& b : blocks_) b();
}

}  // namespace lumigra::platform
