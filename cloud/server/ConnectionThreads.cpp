#include "cloud/server/ConnectionThreads.h"

#include <thread>

namespace lumigra::gallery {

ConnectionThreads::ConnectionThreads(std::size_t maximum, std::function<void()> afterEachConnection, std::chrono::seconds idleLife)
    : maximum_(std::max<std::size_t>(maximum, 1)), afterEachConnection_(std::move(afterEachConnection)), idleLife_(idleLife) {}

ConnectionThreads::~ConnectionThreads() { shutdown(); }

void ConnectionThreads::enqueue(std::function<void()> connection) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(connection));
    // A thread that is started counts as idle until it takes a connection, so a burst of
    // connections starts one thread each.
    if (waiting_.size() > idle_ && threads_ < maximum_) {
        ++threads_;
        ++idle_;
        std::thread([this] { work(); }).detach();
    } else {
        work_.notify_one();
    }
}

void ConnectionThreads::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait_for(lock, idleLife_, [&] { return !waiting_.empty() || stopping_; });
        --idle_;
        if (waiting_.empty()) break;  // idle too long, or stopping with nothing left to serve
        auto connection = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        connection();
        if (afterEachConnection_) afterEachConnection_();
        lock.lock();
        ++idle_;
    }
    --threads_;
    ended_.notify_all();
}

void ConnectionThreads::shutdown() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    work_.notify_all();
    ended_.wait(lock, [&] { return threads_ == 0; });
}

}  // namespace lumigra::gallery
