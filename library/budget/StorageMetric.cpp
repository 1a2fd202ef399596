/*
 * Keeps one shared byte budget whose state is an end of window and a running total, stored in the
 * user defaults. currentMetric builds the shared object on first use from the stored record. From
 * then on performWriteOperation moves the window, admits or refuses the operation, and stores the
 * record after each admitted one. Time comes through now, so a supplied clock drives every
 * decision about the window.
 */
#include "library/budget/StorageMetric.h"

#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace lumigra::library {

namespace {

// The mutex guards both the metric and the clock that the next metric will be built with.
struct Shared {
    std::mutex mutex;
    std::unique_ptr<StorageMetric> metric;
    std::function<FileTime()> clock;
};
Shared& shared() {
    static Shared s;
    return s;
}

std::string storedKey() { return formattedKey(defaults_keys::kStorageMetric); }

}  // namespace

StorageMetric::StorageMetric(std::function<FileTime()> clock) : clock_(std::move(clock)) {}

FileTime StorageMetric::now() const { return clock_ ? clock_() : std::chrono::system_clock::now(); }

StorageMetric& StorageMetric::currentMetric() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.metric) s.metric = parsePropertyList(platform::UserDefaults::standard().dictionaryForKey(storedKey()), s.clock);
    return *s.metric;
}

// Only drops the object; the stored record stays and is parsed again by the next currentMetric.
// References returned before this call are no longer valid afterwards.
void StorageMetric::resetCurrentMetric(std::function<FileTime()> clock) {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    s.metric.reset();
    s.clock = std::move(clock);
}

std::string StorageMetric::formatDate(FileTime time) { return utcText(time, "%Y-%m-%dT%H:%M:%SZ"); }

std::optional<FileTime> StorageMetric::parseDate(const std::string& text) {
    std::tm utc{};
    char zone = 0;
    int consumed = 0;
    // The %n conversion isn't counted in the result, so a full match gives 7. It records where
    // reading stopped, which must be the end of the text, so "2024-03-05T10:20:30Zx" is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                    &utc.tm_min, &utc.tm_sec, &zone, &consumed) != 7 ||
        zone != 'Z' || static_cast<std::size_t>(consumed) != text.size())
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0: 2024-03 becomes 124 and 2. timegm then
    // reads the fields as UTC, matching the trailing Z.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return std::chrono::system_clock::from_time_t(::timegm(&utc));
}

std::unique_ptr<StorageMetric> StorageMetric::parsePropertyList(const std::optional<platform::Dictionary>& list,
                                                                std::function<FileTime()> clock) {
    std::unique_ptr<StorageMetric> metric(new StorageMetric(std::move(clock)));
    const auto now = metric->now();
    std::optional<FileTime> reset;
    std::optional<std::uint64_t> total;
    if (list) {
        if (auto found = list->find("resetDate"); found != list->end() && found->second.isString())
            reset = parseDate(*found->second.asString());
        if (auto found = list->find("total"); found != list->end())
            if (const auto* n = found->second.asInteger(); n && *n >= 0) total = static_cast<std::uint64_t>(*n);
    }
    // Both fields are needed. With only one readable, the pair is replaced, and since the total
    // equals the limit every operation is refused until the window ends.
    if (!reset || !total) {
        // No record (or one that cannot be read): the first window starts spent.
        metric->resetDate_ = now + kTimeLimit;
        metric->total_ = kLimit;
        metric->synchronize();
        return metric;
    }
    metric->resetDate_ = *reset;
    metric->total_ = *total;
    if (metric->resetDate_ > now + kTimeLimit) {
        metric->resetDate_ = now + kTimeLimit;
        metric->synchronize();
    }
    return metric;
}

platform::Dictionary StorageMetric::propertyList() const {
    std::lock_guard lock(mutex_);
    platform::Dictionary list;
    list["resetDate"] = formatDate(resetDate_);
    list["total"] = platform::Value(static_cast<long long>(total_));
    return list;
}

// propertyList takes the mutex itself, so a caller already holding it, such as
// performWriteOperation, depends on the mutex being recursive.
void StorageMetric::synchronize() const { platform::UserDefaults::standard().setObject(storedKey(), propertyList()); }

void StorageMetric::performWriteOperation(unsigned kind, const Path& url, std::uint64_t length,
                                          const std::function<void(const std::optional<Path>&)>& accessor) {
    std::lock_guard lock(mutex_);
    if (url.empty() || !accessor) return;
    std::uint64_t size = length;
    std::uint64_t overhead = 0;
    if (kind == kFileSize || kind == kFileSizeDouble) {
        // lstat measures a symbolic link itself, not its target. A failure here ends the call
        // before the window or the total changes.
        struct stat info {};
        if (::lstat(url.c_str(), &info) != 0) {
            accessor(std::nullopt);
            return;
        }
        size = static_cast<std::uint64_t>(info.st_size);
    }
    if (kind == kLength || kind == kFileSize) overhead = 8;
    if (kind == kFileSizeDouble) overhead = 16;
    const auto current = now();
    if (resetDate_ < current) {
        resetDate_ = current + kTimeLimit;
        total_ = 0;
    } else if (resetDate_ > current + kTimeLimit) {
        resetDate_ = current + kTimeLimit;  // the clock went back: one window at most
    }
    // The total is tested before the size is added, so the last admitted operation may pass the
    // limit. At 268435455 a kLength operation of 100 is admitted and leaves 268435563; the next
    // one is refused.
    if (total_ < kLimit) {
        total_ += size + overhead;
        // Runs with the mutex held: other threads wait, while the accessor itself may still call
        // total or resetDate on this thread.
        accessor(url);
        synchronize();
    } else {
        accessor(std::nullopt);
    }
}

FileTime StorageMetric::resetDate() const {
    std::lock_guard lock(mutex_);
    return resetDate_;
}

std::uint64_t StorageMetric::total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

}  // namespace lumigra::library
