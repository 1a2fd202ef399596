#pragma once

// One vote for a drawing ("Votes" record). The voter is always the signed-in user: the
// database sets it from the account, whatever the record says.

#include "cloud/core/CloudRecord.h"

#include <optional>

namespace lumigra::cloud {

class CommunityVote {
public:
    static constexpr const char* recordType() { return "Votes"; }
    static CommunityVote voteWithRecord(std::optional<CloudRecord> record);
    // A new vote whose record has a fresh name and the three fields.
    static CommunityVote voteWithImageReference(RecordReference image, RecordReference user, Timestamp creationDate);

    void decodeRecord(std::optional<CloudRecord> record);

    const std::optional<CloudRecord>& record() const { return record_; }
    const std::optional<RecordReference>& imageReference() const { return imageReference_; }
    const std::optional<RecordReference>& userReference() const { return userReference_; }
    const std::optional<Timestamp>& creationDate() const { return creationDate_; }

private:
    std::optional<CloudRecord> record_;
    std::optional<RecordReference> imageReference_;
    std::optional<RecordReference> userReference_;
    std::optional<Timestamp> creationDate_;
};

}  // namespace lumigra::cloud
