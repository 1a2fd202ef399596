#pragma once

// A tutorial's video, kept in the public database ("TutorialVideo" records, found by
// their "identifier").

#include "cloud/database/PublicDatabase.h"

#include <functional>
#include <optional>
#include <string>

namespace lumigra::cloud {

class TutorialVideo {
public:
    static constexpr const char* recordType() { return "TutorialVideo"; }
    static TutorialVideo videoWithRecord(CloudRecord record) { return TutorialVideo(std::move(record)); }

    const CloudRecord& record() const { return record_; }
    std::optional<std::string> identifier() const { return record_.string("identifier"); }
    // The downloaded video file, or empty when the record has none.
    std::string videoFile() const;

    // Looks the video up (one result); `found` runs for the record when there is one,
    // then `completion` with the error, if any.
    static std::shared_ptr<CloudOperation> fetch(PublicDatabase& database, const std::string& identifier,
                                                 std::function<void(const TutorialVideo&)> found,
                                                 std::function<void(const std::optional<CloudError>&)> completion);

private:
    explicit TutorialVideo(CloudRecord record) : record_(std::move(record)) {}
    CloudRecord record_;
};

}  // namespace lumigra::cloud
