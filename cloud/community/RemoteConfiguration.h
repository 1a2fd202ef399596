#pragma once

// The remote values of the one "Configuration" record: the least vote count of the
// gallery's "Popular" category (3 until the record has been read, and when it cannot be).

#include "cloud/database/PublicDatabase.h"

#include <atomic>
#include <memory>

namespace lumigra::cloud {

class RemoteConfiguration {
public:
    static constexpr const char* recordType() { return "Configuration"; }
    static constexpr const char* recordName() { return "F049FC8A-4DE0-3072-190D-6034C987D75B"; }
    static constexpr std::int64_t kDefaultPopularVotes = 3;

    // Starts the one read; the value changes when the record arrives.
    void load(PublicDatabase& database, std::function<void()> loaded = nullptr);
    std::int64_t popularVotes() const { return *popularVotes_; }

private:
    // Shared with the read, which may still run when this goes.
    std::shared_ptr<std::atomic<std::int64_t>> popularVotes_ =
        std::make_shared<std::atomic<std::int64_t>>(kDefaultPopularVotes);
};

}  // namespace lumigra::cloud
