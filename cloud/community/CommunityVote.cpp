/*
 * Wraps a vote's record and caches its three fields. Both factories end in decodeRecord, the one
 * place that fills them.
 */
#include "cloud/community/CommunityVote.h"

namespace lumigra::cloud {

CommunityVote CommunityVote::voteWithRecord(std::optional<CloudRecord> record) {
    CommunityVote vote;
    vote.decodeRecord(std::move(record));
    return vote;
}

CommunityVote CommunityVote::voteWithImageReference(RecordReference image, RecordReference user, Timestamp creationDate) {
    CloudRecord record{recordType(), makeRecordName(), {}, {}};
    record.set("image", std::move(image));
    record.set("user", std::move(user));
    record.set("createdAt", creationDate);
    // Decoding the record just built gives a new vote the same cached fields as a fetched one;
    // setting the members by hand could let them drift from the record.
    return voteWithRecord(std::move(record));
}

void CommunityVote::decodeRecord(std::optional<CloudRecord> record) {
    record_ = std::move(record);
    imageReference_ = record_ ? record_->reference("image") : std::nullopt;
    userReference_ = record_ ? record_->reference("user") : std::nullopt;
    creationDate_ = record_ ? record_->date("createdAt") : std::nullopt;
}

}  // namespace lumigra::cloud
