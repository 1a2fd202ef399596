#pragma once

// The service's connection workers: a connection is served by a thread of its own,
// started when it arrives and retired once idle for a while. A client that sends slowly,
// or keeps its connection open between requests, then holds only its own thread and
// never makes other clients wait for one; the database's pool still bounds the work done
// at once. Beyond `maximum` threads, connections wait in line.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace lumigra::gallery {

class ConnectionThreads : public httplib::TaskQueue {
public:
    ConnectionThreads(std::size_t maximum, std::function<void()> afterEachConnection = {},
                      std::chrono::seconds idleLife = std::chrono::seconds(30));
    ~ConnectionThreads() override;

    void enqueue(std::function<void()> connection) override;
    // Serves the connections already waiting, then ends every thread.
    void shutdown() override;

private:
    void work();

    const std::size_t maximum_;
    const std::function<void()> afterEachConnection_;
    const std::chrono::seconds idleLife_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable ended_;
    std::deque<std::function<void()>> waiting_;
    std::size_t threads_ = 0;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace lumigra::gallery
