#pragma once

// The progress of one piece of background work: a total and a completed count of units,
// readable from any thread, and a cancel request the work checks between its steps.
// A receiver that no longer wants the result cancels; the work then ends early with the
// cancellation error.

#include <atomic>
#include <cstdint>
#include <memory>

namespace lumigra::platform {

class Progress {
public:
    explicit Progress(std::int64_t totalUnitCount) : total_(totalUnitCount) {}

    static std::shared_ptr<Progress> make(std::int64_t totalUnitCount) {
        return std::make_shared<Progress>(totalUnitCount);
    }

    std::int64_t totalUnitCount() const { return total_.load(); }
    void setTotalUnitCount(std::int64_t total) { total_.store(total); }
    std::int64_t completedUnitCount() const { return completed_.load(); }
    void setCompletedUnitCount(std::int64_t completed) { completed_.store(completed); }
    // Completed ÷ total, 0 while the total is not positive.
    double fractionCompleted() const {
        auto total = totalUnitCount();
        return total > 0 ? double(completedUnitCount()) / double(total) : 0.0;
    }
    bool isFinished() const { return total_.load() > 0 && completed_.load() >= total_.load(); }

    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }

private:
    std::atomic<std::int64_t> total_;
    std::atomic<std::int64_t> completed_{0};
    std::atomic<bool> cancelled_{false};
};

}  // namespace lumigra::platform
