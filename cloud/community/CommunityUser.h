#pragma once

// A member of the community ("Users" record) and the counters the gallery keeps for
// them. The field names cross: "likeCount" counts the votes received, "voteCount" the
// votes given.

#include "cloud/core/CloudRecord.h"

#include <optional>

namespace lumigra::cloud {

class CommunityUser {
public:
    static constexpr const char* recordType() { return "Users"; }
    static CommunityUser userWithRecord(std::optional<CloudRecord> record);
    void decodeRecord(std::optional<CloudRecord> record);

    const std::optional<CloudRecord>& record() const { return record_; }
    std::int64_t postedVoteCount() const { return record_ ? record_->integer("voteCount") : 0; }
    std::int64_t receivedVoteCount() const { return record_ ? record_->integer("likeCount") : 0; }
    std::int64_t postCount() const { return record_ ? record_->integer("postCount") : 0; }

private:
    std::optional<CloudRecord> record_;
};

}  // namespace lumigra::cloud
