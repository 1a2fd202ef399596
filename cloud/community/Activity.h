#pragma once

// A picture offered to every user ("Activity" record) and its pictures ("ActivityMedia",
// one for wide and one for narrow displays). The title is plain text or a JSON object of
// titles by language code.

#include "cloud/core/CloudQuery.h"
#include "cloud/core/CloudRecord.h"

#include <optional>
#include <string>

namespace lumigra::cloud {

class Activity {
public:
    static constexpr const char* recordType() { return "Activity"; }
    // `languageCode` chooses the localised title ("en" when the title lacks it).
    static Activity activityWithRecord(CloudRecord record, const std::string& languageCode);

    const CloudRecord& record() const { return record_; }
    Timestamp creationDate() const { return record_.creationDate; }
    std::optional<RecordReference> mediaReference() const { return record_.reference("media"); }
    std::optional<RecordReference> thumbnailMediaReference() const { return record_.reference("thumbnailMedia"); }
    std::optional<std::string> availability() const { return record_.string("availability"); }
    std::optional<std::string> author() const { return record_.string("author"); }
    std::optional<std::string> link() const { return record_.string("link"); }
    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& localizedTitle() const { return localizedTitle_; }

    // The activities created after the newest one already in the library (all of them
    // when there is none), oldest first.
    static CloudQuery newActivitiesQuery(std::optional<Timestamp> newestWritten);

private:
    CloudRecord record_;
    std::optional<std::string> title_;
    std::optional<std::string> localizedTitle_;
};

struct ActivityMedia {
    static constexpr const char* recordType() { return "ActivityMedia"; }
    // "iPhone" on a narrow display, "iPad" otherwise.
    static const char* mediaKey(bool narrowDisplay) { return narrowDisplay ? "iPhone" : "iPad"; }
    // The local file of the picture for the display, or empty.
    static std::string imageFile(const CloudRecord& record, bool narrowDisplay);
};

}  // namespace lumigra::cloud
