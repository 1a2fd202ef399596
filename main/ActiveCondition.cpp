#include "main/ActiveCondition.h"

#include "platform/foundation/DispatchQueue.h"

namespace lumigra {

void ActiveCondition::setActive(bool applicationActive, bool showsLibrary) {
    std::lock_guard lock(mutex_);
    active_ = applicationActive && showsLibrary;
    if (active_ && !waiting_.empty()) scheduleDrain();
}

bool ActiveCondition::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

std::size_t ActiveCondition::waitingCount() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

void ActiveCondition::waitUntilActiveAndPerformBlock(Block block) {
    if (!block) return;
    {
        std::lock_guard lock(mutex_);
        // Blocks already waiting go first, even when they are about to run.
        if (!active_ || !waiting_.empty()) {
            waiting_.push_back(std::move(block));
            if (active_) scheduleDrain();
            return;
        }
    }
    block();
}

void ActiveCondition::scheduleDrain() {
    // Called with the lock held.
    if (drainScheduled_) return;
    drainScheduled_ = true;
    platform::DispatchQueue::main()->async([this] { drain(); });
}

void ActiveCondition::drain() {
    for (;;) {
        Block next;
        {
            std::lock_guard lock(mutex_);
            // A block that took the app out of the library leaves the rest waiting.
            if (!active_ || waiting_.empty()) {
                drainScheduled_ = false;
                return;
            }
            next = std::move(waiting_.front());
            waiting_.pop_front();
        }
        next();
    }
}

}  // namespace lumigra
