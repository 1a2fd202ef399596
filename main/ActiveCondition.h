#pragma once

// Work that must wait until the app is ready for it: a file another program hands over,
// a desktop action or a link is carried out only while the app is active on the desktop
// (its window has the focus) and the window shows the library's screens, never under
// the start screen. Blocks asked for before then wait, and run in the order they came,
// on the main queue, once both hold.

#include <deque>
#include <functional>
#include <mutex>

namespace lumigra {

class ActiveCondition {
public:
    using Block = std::function<void()>;

    // Active only while both hold; turning active runs the waiting blocks.
    void setActive(bool applicationActive, bool showsLibrary);
    bool isActive() const;
    // Runs the block at once, on the calling thread, when active and nothing is waiting
    // before it; otherwise it waits. An empty block does nothing.
    void waitUntilActiveAndPerformBlock(Block block);
    std::size_t waitingCount() const;

private:
    void scheduleDrain();
    void drain();

    mutable std::mutex mutex_;
    bool active_ = false;
    bool drainScheduled_ = false;
    std::deque<Block> waiting_;
};

}  // namespace lumigra
