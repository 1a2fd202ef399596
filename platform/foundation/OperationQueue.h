#pragma once

// Operation queues: operations start in the order they were added, once their
// dependencies have finished, at most maxConcurrentOperationCount at a time (no limit by
// default), not while the queue is suspended. A barrier block runs alone after every
// operation added before it. The main queue runs its operations on the main run loop.
//
// Waiting on the main thread never runs the main loop: the wait blocks, running only the
// main-thread work of the queue it waits for (the main queue's own operations, or a
// synchronous hop to the main queue made by one of this queue's operations). Timers,
// frames and input wait until the main loop's next pass, so nothing re-enters the code
// that waits (a save waiting for its drawing's encodings).

#include "platform/foundation/MainThreadHandOff.h"
#include "platform/foundation/Operation.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumigra::platform {

class TaskScheduler;

class OperationQueue : public std::enable_shared_from_this<OperationQueue> {
public:
    static std::shared_ptr<OperationQueue> main();
    static std::shared_ptr<OperationQueue> make(std::string name = {});
    // The queue running the calling operation; the main queue on the main thread outside
    // any other queue; nullptr elsewhere.
    static OperationQueue* current();

    void addOperation(const std::shared_ptr<Operation>& operation);
    std::shared_ptr<Operation> addOperation(std::function<void()> block);
    void addBarrierBlock(std::function<void()> block);

    // -1 means no limit.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;
    void setSuspended(bool suspended);
    bool isSuspended() const;

    void cancelAllOperations();
    // On the main thread: blocks, running only this queue's main-thread work (see above).
    void waitUntilAllOperationsAreFinished();
    // The operations added and not finished yet.
    std::vector<std::shared_ptr<Operation>> operations() const;
    std::size_t operationCount() const { return operations().size(); }

    const std::string& name() const { return name_; }
    bool isMain() const { return isMain_; }
    // Work this queue's operations hand to the main thread: a main thread waiting for the
    // queue runs it (DispatchQueue's synchronous hop to the main queue goes through here).
    MainThreadHandOff& mainThreadHandOff() { return *handOff_; }

    OperationQueue(std::string name, bool isMain);

private:
    void enqueue(const std::shared_ptr<Operation>& operation, bool barrier, std::function<bool()> isReady);
    void removeFinished(const Operation* operation);

    std::string name_;
    bool isMain_;
    std::shared_ptr<MainThreadHandOff> handOff_ = std::make_shared<MainThreadHandOff>();
    std::shared_ptr<TaskScheduler> scheduler_;
    mutable std::mutex mutex_;
    std::condition_variable emptied_;
    std::vector<std::shared_ptr<Operation>> operations_;
};

}  // namespace lumigra::platform
