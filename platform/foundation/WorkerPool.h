#pragma once

// The threads behind every background queue: an elastic pool that reuses idle threads
// and starts a new one when none is idle, so work that blocks (waiting on another queue)
// never starves the rest. Idle threads end after a few seconds.

#include <functional>

namespace lumigra::platform {

class WorkerPool {
public:
    static WorkerPool& shared();
    void submit(std::function<void()> work);

private:
    WorkerPool() = default;
    void workerLoop();
};

}  // namespace lumigra::platform
