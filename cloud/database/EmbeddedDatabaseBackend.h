#pragma once

// The public database kept on this machine: one SQLite file (through the object store)
// with a table per record type, and a folder of assets named by their hash. It serves
// the app when no gallery service is configured; the current user is a "Users" record
// of its own, made on first use.
//
// Votes and reports follow the service's rules: one vote per user and drawing (a unique
// key, and one transaction from reading to writing, so several processes on one file
// agree), the voter and the reporter are always the current user, counters change in the
// same transaction as the vote, and a drawing with as many reports as the threshold is
// marked reported. Only votes and reports are saved by a client; reports are never read
// back; a hidden or reported drawing is seen, and voted for, by its author only.

#include "cloud/database/PublicDatabaseBackend.h"

#include <memory>
#include <mutex>
#include <string>

namespace lumigra::platform {
class PersistentStore;
struct StoreChanges;
}

namespace lumigra::cloud {

class EmbeddedDatabaseBackend : public PublicDatabaseBackend {
public:
    // The store in the app's data folder ("community/public.sqlite").
    static std::shared_ptr<EmbeddedDatabaseBackend> openStandard(std::string* reason = nullptr);
    // nullptr, with why in `reason`, when the store cannot be opened; the file is left as it is.
    static std::shared_ptr<EmbeddedDatabaseBackend> open(const std::string& folder, std::string* reason = nullptr);

    CloudResult<std::vector<FetchResult>> fetch(const std::vector<RecordID>& ids, const KeyList& keys) override;
    CloudResult<QueryPage> query(const CloudQuery& query, const std::optional<QueryCursor>& after, const KeyList& keys,
                                 int limit) override;
    CloudResult<CloudRecord> save(const CloudRecord& record) override;
    CloudResult<Done> removeVote(const std::string& imageName) override;
    CloudResult<Done> unpostImage(const std::string& imageName) override;
    CloudResult<std::string> currentUserRecordName() override;
    CloudResult<AssetRef> uploadAsset(std::string_view bytes) override;

    // Adds many drawings, activities or other shared records at once, in one transaction
    // (publishing a folder into the local gallery). Votes, reports and users are refused.
    CloudResult<Done> importRecords(std::vector<CloudRecord> records);

    static constexpr std::int64_t kDefaultReportThreshold = 3;

private:
    EmbeddedDatabaseBackend(std::shared_ptr<platform::PersistentStore> store, std::string assetFolder)
        : store_(std::move(store)), assetFolder_(std::move(assetFolder)) {}

    std::optional<CloudRecord> findRecord(const std::string& type, const std::string& name, std::int64_t* key = nullptr);
    CloudResult<std::string> userNameLocked();
    CloudResult<CloudRecord> saveVoteLocked(CloudRecord vote);
    CloudResult<CloudRecord> saveReportLocked(CloudRecord report);
    // The drawing's, the voter's and the author's counts changed by one vote, from their
    // values read in the same transaction.
    void countVote(platform::StoreChanges& changes, const CloudRecord& image, std::int64_t imageKey, const std::string& voterName,
                   std::int64_t change);
    CloudRecord withAssetFiles(CloudRecord record) const;

    std::shared_ptr<platform::PersistentStore> store_;
    std::string assetFolder_;
    std::mutex mutex_;
};

}  // namespace lumigra::cloud
