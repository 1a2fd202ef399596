/*
 * Keeps a record together with the values decoded from it. The factory and any later replacement
 * both go through decodeRecord, which keeps the cached votes, author and title in step with the
 * record. Picture paths are not cached: each call looks at the disk again.
 */
#include "cloud/community/CommunityImage.h"

#include "cloud/community/PercentEncoding.h"

#include <filesystem>

namespace lumigra::cloud {

CommunityImage CommunityImage::imageWithRecord(std::optional<CloudRecord> record) {
    CommunityImage image;
    image.decodeRecord(std::move(record));
    return image;
}

void CommunityImage::decodeRecord(std::optional<CloudRecord> record) {
    record_ = std::move(record);
    voteCount_ = record_ ? record_->integer("voteCount") : 0;
    userReference_ = record_ ? record_->reference("user") : std::nullopt;
    auto decoded = [&](const char* key) -> std::optional<std::string> {
        auto text = record_ ? record_->string(key) : std::nullopt;
        // A missing field and one that fails to decode both end as nullopt: "A%20B" gives "A B",
        // "50%" gives nullopt.
        return text ? percentDecoded(*text) : std::nullopt;
    };
    userName_ = decoded("name");
    title_ = decoded("title");
}

static std::string assetFile(const std::optional<CloudRecord>& record, const char* key) {
    auto asset = record ? record->asset(key) : std::nullopt;
    std::error_code ec;
    // With the error_code overload a failed lookup counts as a missing file instead of throwing.
    if (!asset || asset->filePath.empty() || !std::filesystem::exists(asset->filePath, ec)) return {};
    return asset->filePath;
}

std::string CommunityImage::thumbnailFile() const { return assetFile(record_, "thumbnail"); }
std::string CommunityImage::previewFile() const { return assetFile(record_, "preview"); }

std::string CommunityImage::largestPictureFile() const {
    std::string preview = previewFile();
    return preview.empty() ? thumbnailFile() : preview;
}

}  // namespace lumigra::cloud
