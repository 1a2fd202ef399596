#pragma once

// The app's one gateway to the public database. Callers name per call the desired keys
// (small fields asked from the database every time) and the cached keys (heavy fields,
// fetched once into the field cache and served from it). Queries come page by page with
// keyset cursors; saves are retried with growing delays.
//
// Work runs on a background queue; callbacks arrive there, one operation's callbacks one
// after another with its completion last. A fetch answered wholly from the cache calls
// back on the calling thread before it returns.

#include "cloud/database/CloudOperation.h"
#include "cloud/database/FieldCache.h"
#include "cloud/database/PublicDatabaseBackend.h"
#include "cloud/database/RetryPolicy.h"

#include <functional>
#include <map>
#include <memory>

namespace lumigra::platform {
class DispatchQueue;
}

namespace lumigra::cloud {

class PublicDatabase {
public:
    using PerRecordBlock = std::function<void(const std::optional<CloudRecord>&, const RecordID&, const std::optional<CloudError>&)>;
    using FetchCompletion = std::function<void(std::map<RecordID, CloudRecord>&, const std::optional<CloudError>&)>;
    using RecordBlock = std::function<void(const CloudRecord&)>;
    using QueryCompletion = std::function<void(const std::optional<QueryCursor>&, const std::optional<CloudError>&)>;
    using SaveCompletion = std::function<void(const std::vector<CloudRecord>&, const std::optional<CloudError>&)>;
    using UserIDCallback = std::function<void(const std::optional<RecordID>&, const std::optional<CloudError>&)>;

    // Asks the back end for its own page size.
    static constexpr int kMaximumResults = 0;

    explicit PublicDatabase(std::shared_ptr<PublicDatabaseBackend> backend, RetryPolicy retry = {},
                            std::shared_ptr<platform::DispatchQueue> queue = nullptr);

    // The database the app uses: the gallery service named by the "community-gallery-url"
    // preference, or the embedded store in the data folder when it is empty.
    static std::shared_ptr<PublicDatabase> shared();
    static void setShared(std::shared_ptr<PublicDatabase> database);

    FieldCache& cache();
    PublicDatabaseBackend& backend();
    const RetryPolicy& retryPolicy() const;

    // nullptr when everything was answered from the cache (before returning).
    std::shared_ptr<CloudOperation> fetchRecords(const std::vector<RecordID>& ids, const KeyList& desiredKeys,
                                                 const std::vector<std::string>& cachedKeys, PerRecordBlock perRecord,
                                                 FetchCompletion completion);

    std::shared_ptr<CloudOperation> queryRecords(const CloudQuery& query, const KeyList& desiredKeys,
                                                 const std::vector<std::string>& cachedKeys, int resultsLimit,
                                                 RecordBlock recordFetched, RecordBlock recordUpdated,
                                                 QueryCompletion completion);
    std::shared_ptr<CloudOperation> queryRecords(const QueryCursor& cursor, const KeyList& desiredKeys,
                                                 const std::vector<std::string>& cachedKeys, int resultsLimit,
                                                 RecordBlock recordFetched, RecordBlock recordUpdated,
                                                 QueryCompletion completion);

    std::shared_ptr<CloudOperation> addRecord(const CloudRecord& record, SaveCompletion completion);
    std::shared_ptr<CloudOperation> addRecord(const CloudRecord& record, int retries, SaveCompletion completion);

    // Takes back the current user's vote for a drawing (no retries: the user can tap again).
    std::shared_ptr<CloudOperation> removeVote(const std::string& imageName,
                                               std::function<void(const std::optional<CloudError>&)> completion);

    // Hides one of the current user's own drawings from the gallery.
    std::shared_ptr<CloudOperation> unpostImage(const std::string& imageName,
                                                std::function<void(const std::optional<CloudError>&)> completion);

    // The current user's own record. Fetched once; a failure is handed to the waiting
    // callers and the next call asks again (no stand-in identity is ever made up).
    void fetchUserRecordID(UserIDCallback callback);

private:
    // Everything queued work reads. The work holds it, so the database may go (and its
    // owner with it) while a cancelled operation still runs on the queue.
    struct State;

    static std::shared_ptr<CloudOperation> fetchRecords(const std::shared_ptr<State>& state, const std::vector<RecordID>& ids,
                                                        const KeyList& desiredKeys, const std::vector<std::string>& cachedKeys,
                                                        PerRecordBlock perRecord, FetchCompletion completion);
    std::shared_ptr<CloudOperation> scheduleQuery(const CloudQuery& query, const std::optional<QueryCursor>& cursor,
                                                  const KeyList& desiredKeys, const std::vector<std::string>& cachedKeys,
                                                  int resultsLimit, RecordBlock recordFetched, RecordBlock recordUpdated,
                                                  QueryCompletion completion);

    std::shared_ptr<State> state_;
};

}  // namespace lumigra::cloud
