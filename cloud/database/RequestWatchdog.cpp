#include "cloud/database/RequestWatchdog.h"

#include <algorithm>

namespace lumigra::cloud {

RequestWatchdog& RequestWatchdog::shared() {
    static RequestWatchdog& watchdog = *new RequestWatchdog;
    return watchdog;
}

RequestWatchdog::RequestWatchdog() : thread_([this] { watch(); }) {}

RequestWatchdog::~RequestWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::uint64_t RequestWatchdog::arm(Clock::time_point deadline, std::function<void()> abort) {
    std::uint64_t ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        armed_.emplace(ticket, Armed{deadline, std::move(abort)});
    }
    changed_.notify_all();
    return ticket;
}

void RequestWatchdog::disarm(std::uint64_t ticket) {
    // Aborts run with the lock held, so taking it waits for one that is running.
    std::lock_guard lock(mutex_);
    armed_.erase(ticket);
}

void RequestWatchdog::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (armed_.empty()) {
            changed_.wait(lock);
            continue;
        }
        auto next = std::min_element(armed_.begin(), armed_.end(),
                                     [](const auto& a, const auto& b) { return a.second.deadline < b.second.deadline; });
        // A copy: the wait lets go of the lock, and a request that ends meanwhile takes its
        // entry (and the deadline in it) away; the wait still reads the deadline on waking.
        const Clock::time_point deadline = next->second.deadline;
        if (Clock::now() < deadline) {
            changed_.wait_until(lock, deadline);
            continue;
        }
        auto abort = std::move(next->second.abort);
        armed_.erase(next);
        abort();
    }
}

}  // namespace lumigra::cloud
