#pragma once

// A complaint about a drawing ("Report" record; its field names are capitalised). The
// reporter is the signed-in user. The text a user writes is sent to the database and
// never written to the log.

#include "cloud/core/CloudRecord.h"
#include "cloud/database/PublicDatabase.h"

#include <functional>
#include <optional>

namespace lumigra::cloud {

class CommunityReport {
public:
    static constexpr const char* recordType() { return "Report"; }
    static CommunityReport reportWithImageReference(RecordReference image, RecordReference reporter, std::string reason);
    static CommunityReport reportWithRecord(std::optional<CloudRecord> record);

    const std::optional<CloudRecord>& record() const { return record_; }
    std::optional<RecordReference> imageReference() const { return record_ ? record_->reference("Image") : std::nullopt; }
    std::optional<RecordReference> reporterReference() const { return record_ ? record_->reference("Reporter") : std::nullopt; }
    std::optional<std::string> reason() const { return record_ ? record_->string("Reason") : std::nullopt; }

    // Saves the report with the database's retries; logs that a report was sent for the
    // drawing, or why it failed, without its text.
    std::shared_ptr<CloudOperation> send(PublicDatabase& database, std::function<void(const std::optional<CloudError>&)> completion) const;

private:
    std::optional<CloudRecord> record_;
};

}  // namespace lumigra::cloud
