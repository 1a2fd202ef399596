#pragma once

// How a failed save is tried again: a bounded number of retries, each after a longer
// wait than the last, and only for failures that may pass (no answer, or a service that
// was busy). A refused save (no permission, bad data, a vote that exists) is not retried.

#include <algorithm>
#include <functional>

namespace lumigra::cloud {

struct RetryPolicy {
    int retries = 5;
    double firstDelay = 0.5;  // seconds before the first retry
    double growth = 2.0;
    double longestDelay = 8.0;
    // Waits; answers false when the wait was cut short (the operation was cancelled).
    // Empty: a real wait on the operation's thread.
    std::function<bool(double seconds)> wait;

    double delayBeforeRetry(int retryIndex) const {  // 0 for the first retry
        double delay = firstDelay;
        for (int i = 0; i < retryIndex; ++i) delay *= growth;
        return std::min(delay, longestDelay);
    }
};

}  // namespace lumigra::cloud
