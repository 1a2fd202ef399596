#pragma once

// Reads an HTTP Retry-After header: a number of seconds, or the date after which to ask
// again. Answers whole seconds from `now`, rounded up, at least one, at most an hour (a
// service asking for longer is asked again after an hour rather than never); nothing for
// a header that is neither.

#include <chrono>
#include <optional>
#include <string_view>

namespace lumigra::cloud {

inline constexpr int kLongestRetryAfterSeconds = 3600;

std::optional<int> parseRetryAfter(std::string_view header,
                                   std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace lumigra::cloud
