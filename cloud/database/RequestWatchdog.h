#pragma once

// Ends requests that outlive their deadline. A socket read only times out when nothing at
// all arrives; a service that trickles one byte a second, or stalls between reads, would
// hold a call for minutes. The watchdog runs the abort of each armed request (closing its
// socket) once the request's deadline has passed, on a thread of its own.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace lumigra::cloud {

class RequestWatchdog {
public:
    using Clock = std::chrono::steady_clock;

    // The process's watchdog (never destroyed: requests may still run at exit).
    static RequestWatchdog& shared();

    // Runs `abort` at `deadline` unless disarmed first; answers the ticket to disarm it.
    std::uint64_t arm(Clock::time_point deadline, std::function<void()> abort);
    // Once this returns the abort has either run to its end or will never run.
    void disarm(std::uint64_t ticket);

    RequestWatchdog();
    ~RequestWatchdog();
    RequestWatchdog(const RequestWatchdog&) = delete;
    RequestWatchdog& operator=(const RequestWatchdog&) = delete;

private:
    void watch();

    struct Armed {
        Clock::time_point deadline;
        std::function<void()> abort;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::uint64_t, Armed> armed_;
    std::uint64_t nextTicket_ = 1;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace lumigra::cloud
