#pragma once

// A published drawing ("Images" record): its pictures (assets, as local files once
// fetched), vote count, author and title (percent-encoded in the record).

#include "cloud/core/CloudRecord.h"

#include <optional>
#include <string>

namespace lumigra::cloud {

class CommunityImage {
public:
    static constexpr const char* recordType() { return "Images"; }
    static CommunityImage imageWithRecord(std::optional<CloudRecord> record);

    // Replaces the record and recomputes every property from it.
    void decodeRecord(std::optional<CloudRecord> record);

    const std::optional<CloudRecord>& record() const { return record_; }
    // The local files of the pictures; empty when absent or not downloaded.
    std::string thumbnailFile() const;
    std::string previewFile() const;
    // The largest picture at hand: the preview once fetched, else the thumbnail.
    std::string largestPictureFile() const;
    std::int64_t voteCount() const { return voteCount_; }
    const std::optional<RecordReference>& userReference() const { return userReference_; }
    const std::optional<std::string>& userName() const { return userName_; }
    const std::optional<std::string>& title() const { return title_; }
    // A reference to this drawing's record (for votes and reports).
    RecordReference reference() const { return {record_ ? record_->recordName : std::string{}}; }

private:
    std::optional<CloudRecord> record_;
    std::int64_t voteCount_ = 0;
    std::optional<RecordReference> userReference_;
    std::optional<std::string> userName_;
    std::optional<std::string> title_;
};

}  // namespace lumigra::cloud
