#pragma once

// How far a batch of drawings has come, and the way to stop it. A batch given one runs
// its slices on the main queue, one slice a pass of the run loop, so the window keeps
// drawing and taking input while it works; after each slice it tells the observer how
// many items it has been through, and before the next it looks whether it was asked to
// stop. What a stopped batch did not reach stays where it was and is reported as left.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

namespace lumigra::library {

class BatchProgress {
public:
    using Observer = std::function<void(std::size_t done, std::size_t total)>;
    // Asked before each slice as well: a watcher that sees a stop coming before it can
    // call stop() (a box already closing on its Stop button) answers true.
    using StopCondition = std::function<bool()>;

    static std::shared_ptr<BatchProgress> make(Observer observer = {}, StopCondition stopWhen = {}) {
        return std::make_shared<BatchProgress>(std::move(observer), std::move(stopWhen));
    }
    BatchProgress(Observer observer, StopCondition stopWhen)
        : observer_(std::move(observer)), stopWhen_(std::move(stopWhen)) {}

    // Takes effect between slices: the slice under way finishes first.
    void stop() { stopped_ = true; }
    bool isStopped() const { return stopped_ || (stopWhen_ && stopWhen_()); }

    // The batch's side: a slice ended with `done` of `total` items gone through.
    void sliceDidEnd(std::size_t done, std::size_t total) const {
        if (observer_) observer_(done, total);
    }

private:
    Observer observer_;
    StopCondition stopWhen_;
    std::atomic<bool> stopped_{false};
};

}  // namespace lumigra::library
