#pragma once

// One-shot result boxes that let synchronous code wait for a callback-based operation.
// resume() may come from any thread, before or after the wait; the value is stored before
// the signal, so the waiter always sees it. A throwing continuation starts out holding
// the time-out error: a wait that times out raises it; resuming with a value clears it,
// resuming with an error replaces it (nullptr: the unknown error).

#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/OperationQueue.h"
#include "ui/foundation/Errors.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>

namespace lumigra {

template <class T>
class CheckedContinuation {
public:
    static std::shared_ptr<CheckedContinuation> make() { return std::make_shared<CheckedContinuation>(); }

    void resumeReturning(T value) {
        {
            std::lock_guard lock(mutex_);
            result_ = std::move(value);
        }
        semaphore_.release();
    }

    // Waits without limit, then answers the result.
    T wait() {
        semaphore_.acquire();
        std::lock_guard lock(mutex_);
        return result_ ? *result_ : T{};
    }

protected:
    std::counting_semaphore<1 << 20> semaphore_{0};
    std::mutex mutex_;
    std::optional<T> result_;
};

template <class T>
class CheckedThrowingContinuation : public CheckedContinuation<T> {
public:
    static std::shared_ptr<CheckedThrowingContinuation> make() { return std::make_shared<CheckedThrowingContinuation>(); }

    void resumeReturning(T value) {
        {
            std::lock_guard lock(this->mutex_);
            error_ = nullptr;
            this->result_ = std::move(value);
        }
        this->semaphore_.release();
    }

    void resumeThrowing(platform::ErrorPtr error) {
        {
            std::lock_guard lock(this->mutex_);
            error_ = error ? std::move(error) : errors::unknownError();
        }
        this->semaphore_.release();
    }

    // Waits without limit; raises the stored error as an ErrorException.
    T wait() {
        this->semaphore_.acquire();
        return outcome();
    }

    // Waits at most `seconds`; a continuation nobody resumed in time raises the time-out error.
    T waitWithTimeout(double seconds) {
        (void)this->semaphore_.try_acquire_for(std::chrono::duration<double>(seconds));
        return outcome();
    }

private:
    T outcome() {
        std::lock_guard lock(this->mutex_);
        if (error_) throw platform::ErrorException(error_);
        return this->result_ ? *this->result_ : T{};
    }

    platform::ErrorPtr error_ = errors::timeoutError();
};

// Runs the block with a new continuation (on the queue when given, else at once on this
// thread) and waits for its result. Never wait on the main thread with the main queue.
template <class T>
T waitWithCheckedContinuation(const std::function<void(std::shared_ptr<CheckedContinuation<T>>)>& block,
                              platform::OperationQueue* queue = nullptr) {
    auto continuation = CheckedContinuation<T>::make();
    if (queue) queue->addOperation([block, continuation] { block(continuation); });
    else block(continuation);
    return continuation->wait();
}

// The same with a throwing continuation; a timeout above 0 limits the wait.
template <class T>
T waitWithCheckedThrowingContinuation(const std::function<void(std::shared_ptr<CheckedThrowingContinuation<T>>)>& block,
                                      platform::OperationQueue* queue = nullptr, double timeout = -1) {
    auto continuation = CheckedThrowingContinuation<T>::make();
    if (queue) queue->addOperation([block, continuation] { block(continuation); });
    else block(continuation);
    return timeout > 0 ? continuation->waitWithTimeout(timeout) : continuation->wait();
}

}  // namespace lumigra
