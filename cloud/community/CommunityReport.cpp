/*
 * Builds a report's record under a fresh name and saves it to the public database. The getters
 * read the record directly, so a report made from an existing record behaves like a new one.
 */
#include "cloud/community/CommunityReport.h"

#include "platform/foundation/Log.h"

namespace lumigra::cloud {

CommunityReport CommunityReport::reportWithImageReference(RecordReference image, RecordReference reporter, std::string reason) {
    CloudRecord record{recordType(), makeRecordName(), {}, {}};
    record.set("Reporter", std::move(reporter));
    record.set("Image", std::move(image));
    record.set("Reason", std::move(reason));
    return reportWithRecord(std::move(record));
}

CommunityReport CommunityReport::reportWithRecord(std::optional<CloudRecord> record) {
    CommunityReport report;
    report.record_ = std::move(record);
    return report;
}

std::shared_ptr<CloudOperation> CommunityReport::send(PublicDatabase& database,
                                                      std::function<void(const std::optional<CloudError>&)> completion) const {
    // Taken by value for the log lines; "?" stands in when the record has no image reference.
    std::string image = imageReference() ? imageReference()->recordName : std::string("?");
    // The callback holds copies of the name and the completion, not this, so the report may be
    // gone when the save ends.
    return database.addRecord(*record_, [image, completion](const std::vector<CloudRecord>&, const std::optional<CloudError>& error) {
        if (error) platform::logWarning("A report on image " + image + " could not be sent: " + error->message);
        else platform::logInfo("Report sent for image " + image);
        if (completion) completion(error);
    });
}

}  // namespace lumigra::cloud
