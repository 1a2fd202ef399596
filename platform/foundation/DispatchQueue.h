#pragma once

// Dispatch queues: serial queues run one block at a time in order, concurrent queues run
// blocks side by side, with barrier blocks that run alone after everything added before
// them. The main queue runs its blocks on the main run loop. Inside a block,
// DispatchQueue::current() names the queue running it.

#include <functional>
#include <memory>
#include <string>

namespace lumigra::platform {

class TaskScheduler;

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Kind { Main, Serial, Concurrent };

    static std::shared_ptr<DispatchQueue> main();
    // The shared concurrent queue for background work.
    static std::shared_ptr<DispatchQueue> global();
    static std::shared_ptr<DispatchQueue> makeSerial(std::string label);
    static std::shared_ptr<DispatchQueue> makeConcurrent(std::string label);

    // The queue running the calling code: the block's queue, the main queue on the main
    // thread outside any other queue, else nullptr.
    static DispatchQueue* current();
    bool isCurrent() const { return current() == this; }

    void async(std::function<void()> block);
    void asyncBarrier(std::function<void()> block);
    // Runs the block on this queue and waits for it. Called on the queue itself (or on
    // the main thread for the main queue) it runs the block at once instead of deadlocking.
    void sync(const std::function<void()>& block);
    void syncBarrier(const std::function<void()>& block);
    // Adds the block after `seconds` of the main run loop's clock.
    void asyncAfter(double seconds, std::function<void()> block);

    void suspend();
    void resume();

    Kind kind() const { return kind_; }
    const std::string& label() const { return label_; }

    DispatchQueue(Kind kind, std::string label);
    ~DispatchQueue();

private:
    void add(std::function<void()> block, bool barrier);
    void waitFor(const std::function<void()>& block, bool barrier);

    Kind kind_;
    std::string label_;
    std::shared_ptr<TaskScheduler> scheduler_;
};

}  // namespace lumigra::platform
