#pragma once

// Requests counted per key (a client address, an account) in a bucket that refills at a
// steady rate: a key may send `perSecond` requests a second on average and a burst of
// `burstSeconds` seconds' worth at once. A refused request says how long until the next
// one would be taken. Keys whose bucket refilled are forgotten, so memory follows the
// clients active in the last few seconds, not every client ever seen.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace lumigra::gallery {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // perSecond 0: no limit.
    RateLimiter(double perSecond, double burstSeconds);

    // nullopt when the request is taken; else the seconds to wait before the next one.
    std::optional<double> take(const std::string& key, Clock::time_point now = Clock::now());

    std::size_t keysRemembered();

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    void forgetRefilled(Clock::time_point now);

    const double perSecond_;
    const double capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

}  // namespace lumigra::gallery
