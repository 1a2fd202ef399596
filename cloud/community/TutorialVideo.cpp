/*
 * Finds a tutorial's record by its identifier and resolves the video asset to a local path. The
 * path is checked against the disk at each call, so a file removed later gives an empty string.
 */
#include "cloud/community/TutorialVideo.h"

#include <filesystem>

namespace lumigra::cloud {

std::string TutorialVideo::videoFile() const {
    auto asset = record_.asset("videoFile");
    std::error_code ec;
    if (!asset || asset->filePath.empty() || !std::filesystem::exists(asset->filePath, ec)) return {};
    return asset->filePath;
}

std::shared_ptr<CloudOperation> TutorialVideo::fetch(PublicDatabase& database, const std::string& identifier,
                                                     std::function<void(const TutorialVideo&)> found,
                                                     std::function<void(const std::optional<CloudError>&)> completion) {
    CloudQuery query{recordType(), {{"identifier", CompareOp::Equal, identifier}}, {}};
    return database.queryRecords(
        query, std::vector<std::string>{"identifier", "videoFile"}, {}, 1,
        [found](const CloudRecord& record) {
            // The video is a temporary that lives only for this call; a receiver that needs it
            // longer must copy it.
            if (found) found(videoWithRecord(record));
        },
        nullptr,
        [completion](const std::optional<QueryCursor>&, const std::optional<CloudError>& error) {
            if (completion) completion(error);
        });
}

}  // namespace lumigra::cloud
