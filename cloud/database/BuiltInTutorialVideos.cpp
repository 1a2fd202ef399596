/*
 * Copies the clips of a folder into the embedded store, one record for each identifier not yet
 * there. Clips are uploaded as assets one by one, while their records are gathered and imported
 * together at the end. An error on the way therefore adds no records, though assets already
 * uploaded stay.
 */
#include "cloud/database/BuiltInTutorialVideos.h"

#include "cloud/core/RecordSchema.h"
#include "cloud/database/EmbeddedDatabaseBackend.h"
#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace lumigra::cloud {

namespace fs = std::filesystem;

std::filesystem::path builtInTutorialClipsFolder() { return fs::path(platform::Bundle::main().path()) / "tutorials"; }

CloudResult<int> addBuiltInTutorialVideos(EmbeddedDatabaseBackend& store, const fs::path& clipsFolder) {
    std::error_code ec;
    std::vector<fs::path> clips;
    // A missing folder sets `ec` and ends the loop at once, so the answer is 0 and not an error.
    for (fs::directory_iterator it(clipsFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".mp4" && it->is_regular_file(ec)) clips.push_back(it->path());
    // Directory order is unspecified; sorting makes the order of import repeatable.
    std::sort(clips.begin(), clips.end());
    std::vector<CloudRecord> records;
    for (const auto& clip : clips) {
        const std::string identifier = clip.stem().string();
        CloudQuery query{record_types::TutorialVideo, {{"identifier", CompareOp::Equal, identifier}}, {}};
        auto existing = store.query(query, std::nullopt, std::vector<std::string>{"identifier"}, 1);
        if (!existing) return existing.error();
        // Skipped before the file is read, so later starts don't load clips that are already
        // recorded.
        if (!existing.value().records.empty()) continue;
        std::ifstream in(clip, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in) return CloudError{CloudErrorCode::Internal, "The tutorial clip " + clip.string() + " could not be read"};
        auto asset = store.uploadAsset(bytes.str());
        if (!asset) return asset.error();
        CloudRecord record;
        record.recordType = record_types::TutorialVideo;
        record.set("identifier", identifier);
        record.set("videoFile", asset.value());
        records.push_back(std::move(record));
    }
    if (records.empty()) return 0;
    auto added = store.importRecords(records);
    if (!added) return added.error();
    return int(records.size());
}

}  // namespace lumigra::cloud
