#pragma once

// The public database when the configured one cannot be opened (a damaged store file, a
// folder in its place, a data folder that is not a folder): every call fails with the
// reason, so the community screens say why they are empty and the rest of the app works
// as usual. The damaged file is not touched.

#include "cloud/database/PublicDatabaseBackend.h"

#include <string>

namespace lumigra::cloud {

class UnavailableDatabaseBackend : public PublicDatabaseBackend {
public:
    explicit UnavailableDatabaseBackend(std::string reason);

    // "The community is unavailable: <reason>"
    const CloudError& error() const { return error_; }

    CloudResult<std::vector<FetchResult>> fetch(const std::vector<RecordID>& ids, const KeyList& keys) override;
    CloudResult<QueryPage> query(const CloudQuery& query, const std::optional<QueryCursor>& after, const KeyList& keys,
                                 int limit) override;
    CloudResult<CloudRecord> save(const CloudRecord& record) override;
    CloudResult<Done> removeVote(const std::string& imageName) override;
    CloudResult<Done> unpostImage(const std::string& imageName) override;
    CloudResult<std::string> currentUserRecordName() override;
    CloudResult<AssetRef> uploadAsset(std::string_view bytes) override;

private:
    CloudError error_;
};

}  // namespace lumigra::cloud
