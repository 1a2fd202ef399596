/*
 * Turns the text of a Retry-After header into a bounded wait. parseRetryAfter strips blanks, then
 * tries the text as digits, then as a date measured against `now`; both readings end in
 * boundedWait, which keeps the answer between 1 and 3600.
 */
#include "cloud/core/RetryAfter.h"

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <string>

namespace lumigra::cloud {

namespace {

std::string_view trimmedHeader(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

int boundedWait(long long seconds) { return int(std::clamp<long long>(seconds, 1, kLongestRetryAfterSeconds)); }

}  // namespace

std::optional<int> parseRetryAfter(std::string_view header, std::chrono::system_clock::time_point now) {
    header = trimmedHeader(header);
    if (header.empty()) return std::nullopt;
    if (std::all_of(header.begin(), header.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Long runs of digits are more than any bound: no need to read them whole.
        if (header.size() > 9) return kLongestRetryAfterSeconds;
        // At most nine digits get here, so stoll cannot overflow; "0" becomes 1.
        return boundedWait(std::stoll(std::string(header)));
    }
    // An HTTP date, always in GMT: "Wed, 21 Oct 2015 07:28:00 GMT".
    std::tm date{};
    std::istringstream in{std::string(header)};
    // Day and month names are English whatever locale the program runs in.
    in.imbue(std::locale::classic());
    in >> std::get_time(&date, "%a, %d %b %Y %H:%M:%S GMT");
    if (in.fail()) return std::nullopt;
    const auto at = std::chrono::system_clock::from_time_t(timegm(&date));
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(at - now).count();
    // Adding 999 rounds up: 1500 ms gives 2499 / 1000 = 2. A date already past gives zero or less,
    // which becomes 1.
    return boundedWait((milliseconds + 999) / 1000);
}

}  // namespace lumigra::cloud
