#pragma once

// A request in flight. Cancelling it stops its callbacks: what has not been delivered is
// dropped and the completion reports a cancellation.

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace lumigra::cloud {

class CloudOperation {
public:
    void cancel() {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        wake_.notify_all();
    }
    bool isCancelled() const { return cancelled_; }

    // Waits up to `seconds`; false when cancelled meanwhile.
    bool waitUnlessCancelled(double seconds) {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return cancelled_.load(); });
        return !cancelled_;
    }

private:
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace lumigra::cloud
