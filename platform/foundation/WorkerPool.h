#pragma once

// The threads behind every background queue: an elastic pool that reuses idle threads
// and starts a new one when none is idle, so work that blocks (waiting on another queue)
// never starves the rest. Idle threads end after a few seconds.
//
// At exit the pool waits a moment for the work running and queued to be done before the
// program's statics (a store, a cache) are destroyed under it; it still takes work
// afterwards, for the statics that hand theirs to a queue as they go. A worker
// blocked waiting for another queue (the main one never runs again) does not hold the
// exit: such waits are marked with `BlockedWait`.

#include <functional>

namespace lumigra::platform {

class WorkerPool {
public:
    static WorkerPool& shared();
    void submit(std::function<void()> work);

    // While one lives, the calling worker counts as waiting, not as running.
    class BlockedWait {
    public:
        BlockedWait();
        ~BlockedWait();
        BlockedWait(const BlockedWait&) = delete;
        BlockedWait& operator=(const BlockedWait&) = delete;

    private:
        bool counted_;
    };

private:
    WorkerPool() = default;
    void workerLoop();
};

}  // namespace lumigra::platform
