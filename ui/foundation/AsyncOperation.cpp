/*
 * Runs work that ends later and reports one result. start() calls perform(), and finishWithError()
 * or cancel() ends the operation; ended_, guarded by the mutex, lets the first of them win. The
 * completion block then reads the stored error and hands it to the delegate queue.
 */
#include "ui/foundation/AsyncOperation.h"

#include "ui/foundation/Errors.h"
#include "ui/foundation/ObjectUtils.h"

namespace lumigra {

using platform::ErrorPtr;
using platform::OperationQueue;

void AsyncOperation::deliverCompletionTo(CompletionBlock completion) {
    OperationQueue* current = OperationQueue::current();
    setDelegateQueue(current ? current->shared_from_this() : OperationQueue::main());
    std::weak_ptr<platform::Operation> weakSelf = weak_from_this();
    setCompletionBlock([weakSelf, completion = std::move(completion)] {
        auto self = std::static_pointer_cast<AsyncOperation>(weakSelf.lock());
        if (!self) return;  // gone: nothing to deliver
        ErrorPtr error = self->error();
        // Read at the end, so setDelegateQueue can still redirect the result until then; with a
        // null queue it is dropped.
        auto queue = self->delegateQueue();
        if (queue) queue->addOperation([completion, error] { completion(error); });
    });
}

void AsyncOperation::start() {
    // A cancel before the start has already finished the operation with its error.
    if (isCancelled()) return;
    setExecuting(true);
    perform();
}

void AsyncOperation::perform() { raiseMethodNotImplemented("AsyncOperation", "perform"); }

void AsyncOperation::finishWithError(ErrorPtr error) {
    {
        // The first end holds: work that reports after a cancel (or a second report)
        // must neither turn the cancellation into a success nor finish again.
        std::lock_guard lock(stateMutex_);
        if (ended_) return;
        ended_ = true;
        error_ = std::move(error);
    }
    // Outside the lock, since the completion block calls error(), which takes the same
    // non-recursive mutex; error_ is set by now.
    setExecuting(false);
    setFinished(true);
}

void AsyncOperation::cancel() {
    {
        std::lock_guard lock(stateMutex_);
        if (ended_) return;
    }
    platform::Operation::cancel();
    finishWithError(errors::operationCancelledError());
}

ErrorPtr AsyncOperation::error() const {
    std::lock_guard lock(stateMutex_);
    return error_;
}

std::shared_ptr<OperationQueue> AsyncOperation::delegateQueue() const {
    std::lock_guard lock(stateMutex_);
    return delegateQueue_;
}

void AsyncOperation::setDelegateQueue(std::shared_ptr<OperationQueue> queue) {
    std::lock_guard lock(stateMutex_);
    delegateQueue_ = std::move(queue);
}

}  // namespace lumigra
