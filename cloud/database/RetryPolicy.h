#pragma once

// How a failed save is tried again: a bounded number of retries, each after a longer
// wait than the last, and only for failures that may pass (no answer, or a service that
// was busy). A refused save (no permission, bad data, a vote that exists) is not retried.
// A service that asks for a wait (Retry-After) gets at least that wait; one that asks for
// longer than `longestAskedWait` gets no automatic retry: the user is told when to try.

#include "cloud/core/CloudError.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace lumigra::cloud {

struct RetryPolicy {
    int retries = 5;
    double firstDelay = 0.5;  // seconds before the first retry
    double growth = 2.0;
    double longestDelay = 8.0;
    double longestAskedWait = 30.0;  // seconds
    // Waits; answers false when the wait was cut short (the operation was cancelled).
    // Empty: a real wait on the operation's thread.
    std::function<bool(double seconds)> wait;

    double delayBeforeRetry(int retryIndex) const {  // 0 for the first retry
        double delay = firstDelay;
        for (int i = 0; i < retryIndex; ++i) delay *= growth;
        return std::min(delay, longestDelay);
    }
    // The wait before a retry after `failure`; nothing when there is to be no retry.
    std::optional<double> delayBeforeRetry(int retryIndex, const CloudError& failure) const {
        if (!failure.retryAfterSeconds) return delayBeforeRetry(retryIndex);
        if (*failure.retryAfterSeconds > longestAskedWait) return std::nullopt;
        return std::max(delayBeforeRetry(retryIndex), double(*failure.retryAfterSeconds));
    }
};

}  // namespace lumigra::cloud
