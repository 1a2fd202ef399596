#pragma once

// The base of the app's asynchronous operations: after start() it stays executing until
// the subclass calls finishWithError() (from any thread). The completion block, when
// given, receives the error (nullptr on success) as an operation on the queue that
// created the operation (the main queue outside any operation queue).

#include "platform/foundation/Error.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"

#include <functional>
#include <memory>
#include <mutex>

namespace lumigra {

class AsyncOperation : public platform::Operation {
public:
    using CompletionBlock = std::function<void(platform::ErrorPtr)>;

    // A new operation of type T (constructed with args) delivering to `completion`.
    template <class T = AsyncOperation, class... Args>
    static std::shared_ptr<T> operationWithCompletionBlock(CompletionBlock completion, Args&&... args) {
        auto operation = std::make_shared<T>(std::forward<Args>(args)...);
        if (completion) operation->deliverCompletionTo(std::move(completion));
        return operation;
    }

    bool isAsynchronous() const override { return true; }
    void start() override;
    void cancel() override;
    // Starts the work; subclasses call finishWithError() exactly when it ends.
    virtual void perform();
    // Ends the operation with `error` (nullptr: success). Only the first end counts; a
    // later one (the work finishing after a cancel) is ignored.
    void finishWithError(platform::ErrorPtr error);

    platform::ErrorPtr error() const;
    std::shared_ptr<platform::OperationQueue> delegateQueue() const;
    void setDelegateQueue(std::shared_ptr<platform::OperationQueue> queue);

private:
    void deliverCompletionTo(CompletionBlock completion);

    mutable std::mutex stateMutex_;
    platform::ErrorPtr error_;
    bool ended_ = false;
    std::shared_ptr<platform::OperationQueue> delegateQueue_;
};

}  // namespace lumigra
