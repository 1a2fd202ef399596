#pragma once

// Operations: units of work for operation queues. A synchronous operation overrides
// main(); an asynchronous one overrides start() and stays executing until it calls
// setFinished(true). State changes are reported to key observers under the names
// "isExecuting", "isFinished" and "isCancelled", on the thread that changes them.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumigra::platform {

class MainThreadHandOff;
class OperationQueue;

class Operation : public std::enable_shared_from_this<Operation> {
public:
    Operation() = default;
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Runs the operation: does nothing but finish when cancelled, else main() then finish.
    virtual void start();
    virtual void main() {}
    virtual void cancel();
    virtual bool isAsynchronous() const { return false; }

    bool isCancelled() const { return cancelled_; }
    virtual bool isExecuting() const { return executing_; }
    virtual bool isFinished() const { return finished_; }
    bool isReady() const;

    void addDependency(const std::shared_ptr<Operation>& operation);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    // Runs once, on a background thread, after the operation has finished.
    void setCompletionBlock(std::function<void()> block);
    std::function<void()> completionBlock() const;

    // Blocks until finished. On the main thread, an operation of a queue waits as the
    // queue does (running only the queue's main-thread work), never running the main loop.
    void waitUntilFinished();

    // Called with the key of each state change; returns an id for removal.
    int addStateObserver(std::function<void(const std::string& key)> observer);
    void removeStateObserver(int id);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

protected:
    void setExecuting(bool executing);
    void setFinished(bool finished);

private:
    friend class OperationQueue;
    void notifyState(const std::string& key);
    // The queue's hook, run once when the operation finishes.
    void whenFinished(std::function<void()> hook);
    // The hand-off of the queue the operation was added to.
    void setHandOff(const std::shared_ptr<MainThreadHandOff>& handOff);

    std::atomic<bool> cancelled_{false};
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable finishedCondition_;
    std::vector<std::shared_ptr<Operation>> dependencies_;
    std::function<void()> completionBlock_;
    std::vector<std::function<void()>> finishHooks_;
    std::weak_ptr<MainThreadHandOff> handOff_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> stateObservers_;
    int nextObserverId_ = 1;
};

// An operation that runs one or more blocks (synchronously, in order).
class BlockOperation : public Operation {
public:
    static std::shared_ptr<BlockOperation> make(std::function<void()> block);
    void addExecutionBlock(std::function<void()> block);
    void main() override;

private:
    std::vector<std::function<void()>> blocks_;
};

}  // namespace lumigra::platform
