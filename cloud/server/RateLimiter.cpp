/*
 * Token buckets that are refilled only when their key is seen again, from the time elapsed since,
 * under one mutex that also covers the sweep.
 */
#include "cloud/server/RateLimiter.h"

#include <algorithm>

namespace lumigra::gallery {

namespace {
constexpr std::size_t kSweepAbove = 4096;
}

// Capacity is at least 1, since a request costs a whole token and a smaller bucket could not grant
// one.
RateLimiter::RateLimiter(double perSecond, double burstSeconds)
    : perSecond_(std::max(perSecond, 0.0)), capacity_(std::max(perSecond_ * burstSeconds, 1.0)) {}

std::optional<double> RateLimiter::take(const std::string& key, Clock::time_point now) {
    if (perSecond_ <= 0) return std::nullopt;
    std::lock_guard lock(mutex_);
    if (buckets_.size() > kSweepAbove && now - lastSweep_ > std::chrono::seconds(1)) forgetRefilled(now);
    auto [it, added] = buckets_.try_emplace(key, Bucket{capacity_, now});
    Bucket& bucket = it->second;
    const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
    if (elapsed > 0) {
        bucket.tokens = std::min(capacity_, bucket.tokens + elapsed * perSecond_);
        bucket.updated = now;
    }
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return std::nullopt;
    }
    // Time until one whole token: at 0.5 per second, 0.25 tokens left means (1 - 0.25) / 0.5 = 1.5
    // seconds.
    return (1 - bucket.tokens) / perSecond_;
}

void RateLimiter::forgetRefilled(Clock::time_point now) {
    lastSweep_ = now;
    std::erase_if(buckets_, [&](const auto& entry) {
        const double elapsed = std::chrono::duration<double>(now - entry.second.updated).count();
        // A refilled bucket equals the full one take() creates for a new key, so erasing it
        // changes no answer.
        return entry.second.tokens + elapsed * perSecond_ >= capacity_;
    });
}

std::size_t RateLimiter::keysRemembered() {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

}  // namespace lumigra::gallery
