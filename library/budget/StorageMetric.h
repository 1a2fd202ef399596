#pragma once

// A daily budget for the app's own background file work (the launch's clean-up of
// temporary files): 256 MiB per 24 hours. Each operation is admitted while the window's
// total is below the limit, or refused (its accessor gets no path). The first window of
// a new installation starts spent, so nothing is touched in the first day. The record
// lives in the user defaults under "storage-metric".
//
// A stored end of window further away than one window (a clock that was set back, a
// damaged record) is brought back to one window from now, so the budget can never be
// locked for longer than a day.

#include "library/disk/LibraryURL.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace lumigra::library {

class StorageMetric {
public:
    static constexpr std::chrono::seconds kTimeLimit{86400};
    static constexpr std::uint64_t kLimit = 268435456;  // 2^28 bytes
    enum Kind : unsigned {
        kLength = 0,          // the length given, + 8 bytes
        kFileSize = 1,        // the file's size, + 8 bytes
        kFileSizeDouble = 2,  // the file's size, + 16 bytes
        // 3 and above: the length given, nothing added
    };

    static StorageMetric& currentMetric();
    // Tests: the shared metric is read again on next use, with this clock.
    static void resetCurrentMetric(std::function<FileTime()> clock = nullptr);

    // From the stored record (nullopt: none yet, the start state, stored at once).
    static std::unique_ptr<StorageMetric> parsePropertyList(const std::optional<platform::Dictionary>& list,
                                                            std::function<FileTime()> clock = nullptr);
    platform::Dictionary propertyList() const;
    void synchronize() const;

    // Admits or refuses one operation; the accessor runs before this returns, with the
    // path when admitted, with nothing when refused (or when a file to measure is missing).
    void performWriteOperation(unsigned kind, const Path& url, std::uint64_t length,
                               const std::function<void(const std::optional<Path>&)>& accessor);

    FileTime resetDate() const;
    std::uint64_t total() const;

    static std::string formatDate(FileTime time);
    static std::optional<FileTime> parseDate(const std::string& text);

private:
    explicit StorageMetric(std::function<FileTime()> clock);
    FileTime now() const;

    std::function<FileTime()> clock_;
    mutable std::recursive_mutex mutex_;
    FileTime resetDate_{};
    std::uint64_t total_ = 0;
};

}  // namespace lumigra::library
