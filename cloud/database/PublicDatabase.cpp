/*
 * Runs record fetches, queries, saves and identity lookups as blocks on a dispatch queue, where
 * each block calls the synchronous back end and reports through the caller's callbacks. The blocks
 * hold the shared `State` rather than the database object, so they can outlive it. A fetch reads
 * the field cache first and asks the back end only for what is left, while a query asks the back
 * end first and then completes its records from the cache, with a second fetch for some of them.
 * Cancelling is cooperative: blocks test their operation at chosen points and report a Cancelled
 * error through the completion.
 */
#include "cloud/database/PublicDatabase.h"

#include "cloud/database/PublicDatabaseFactory.h"
#include "platform/foundation/DispatchQueue.h"

#include <mutex>
#include <set>
#include <thread>

namespace lumigra::cloud {

namespace {

CloudError cancelled() { return {CloudErrorCode::Cancelled, "The operation was cancelled"}; }

// Guards the shared pointer below, both when it is first made and when it is replaced.
std::mutex sharedMutex;
// Never destroyed: at the process's exit a shared database would wait for its queue
// after the queues it reaches (the main queue) are gone. Replacing it still releases
// the one before.
std::shared_ptr<PublicDatabase>& sharedDatabase = *new std::shared_ptr<PublicDatabase>;

}  // namespace

struct PublicDatabase::State {
    State(std::shared_ptr<PublicDatabaseBackend> backend, RetryPolicy retry, std::shared_ptr<platform::DispatchQueue> queue)
        : backend(std::move(backend)), retry(std::move(retry)), queue(std::move(queue)) {}

    void run(std::function<void()> work) { queue->async(std::move(work)); }

    std::shared_ptr<PublicDatabaseBackend> backend;
    RetryPolicy retry;
    std::shared_ptr<platform::DispatchQueue> queue;
    FieldCache cache;

    // Guards the three fields below. It is never held during a back end call or a callback.
    std::mutex userMutex;
    std::optional<RecordID> userRecordID;
    // Callers that arrived before the ID was known; one lookup answers them all.
    std::vector<UserIDCallback> waitingForUser;
    bool fetchingUser = false;
};

// The back end must not be null, since it is dereferenced without a test. Without a queue the
// database makes a concurrent one, so separate operations may overlap and finish in any order.
PublicDatabase::PublicDatabase(std::shared_ptr<PublicDatabaseBackend> backend, RetryPolicy retry,
                               std::shared_ptr<platform::DispatchQueue> queue)
    : state_(std::make_shared<State>(std::move(backend), std::move(retry),
                                     queue ? std::move(queue) : platform::DispatchQueue::makeConcurrent("public-database"))) {}

// These references point into the shared state, so a caller must not keep them beyond the life of
// the database.
FieldCache& PublicDatabase::cache() { return state_->cache; }
PublicDatabaseBackend& PublicDatabase::backend() { return *state_->backend; }
const RetryPolicy& PublicDatabase::retryPolicy() const { return state_->retry; }

// The lock stays held while the back end is built, so two first callers cannot each make one. The
// preference is read only at that moment; a later change takes effect after `setShared`.
std::shared_ptr<PublicDatabase> PublicDatabase::shared() {
    std::lock_guard lock(sharedMutex);
    if (!sharedDatabase) sharedDatabase = std::make_shared<PublicDatabase>(makeConfiguredBackend());
    return sharedDatabase;
}

// Passing null makes the next `shared()` build a database afresh from the preference. Callers
// still holding the old one keep it alive.
void PublicDatabase::setShared(std::shared_ptr<PublicDatabase> database) {
    std::lock_guard lock(sharedMutex);
    sharedDatabase = std::move(database);
}

std::shared_ptr<CloudOperation> PublicDatabase::fetchRecords(const std::vector<RecordID>& ids, const KeyList& desiredKeys,
                                                             const std::vector<std::string>& cachedKeys,
                                                             PerRecordBlock perRecord, FetchCompletion completion) {
    return fetchRecords(state_, ids, desiredKeys, cachedKeys, std::move(perRecord), std::move(completion));
}

// Static and given the state, so that a query's queued block can call it when the database object
// is already gone.
std::shared_ptr<CloudOperation> PublicDatabase::fetchRecords(const std::shared_ptr<State>& state, const std::vector<RecordID>& ids,
                                                             const KeyList& desiredKeys,
                                                             const std::vector<std::string>& cachedKeys,
                                                             PerRecordBlock perRecord, FetchCompletion completion) {
    // Shared because the cache pass fills it here and the queued block goes on filling it after
    // this call has returned.
    auto result = std::make_shared<std::map<RecordID, CloudRecord>>();
    std::vector<RecordID> remaining;
    if (!cachedKeys.empty()) {
        std::vector<RecordID> fullyCached;
        for (const auto& id : ids) {
            // Sorts the ids by what the cache holds. With cached keys {a, b}: an id with both is
            // fully cached, an id with only a goes into the result and also into `remaining`, and
            // an id with nothing goes into `remaining` alone.
            auto rebuilt = state->cache.record(id, cachedKeys);
            if (!rebuilt) {
                remaining.push_back(id);
                continue;
            }
            bool complete = true;
            for (const auto& k : cachedKeys) complete = complete && rebuilt->has(k);
            (*result)[id] = *rebuilt;
            if (complete) fullyCached.push_back(id);
            else remaining.push_back(id);
        }
        // Without desired keys a fully cached record needs nothing from the back end, so it is
        // handed over now, on the calling thread, even if other ids still have to be fetched.
        if (!desiredKeys && perRecord)
            for (const auto& id : fullyCached) perRecord(result->at(id), id, std::nullopt);
    } else {
        remaining = ids;
    }

    // Desired keys must be fresh on every call, so records found in the cache are asked for again,
    // but for those small fields only. A list that is present but empty counts as desired keys
    // too.
    bool refresh = desiredKeys.has_value() && !result->empty();
    // An empty list of ids also ends here, with an empty map and no operation.
    if (remaining.empty() && !refresh) {
        if (completion) completion(*result, std::nullopt);
        return nullptr;
    }

    auto operation = std::make_shared<CloudOperation>();
    KeyList mainKeys;  // every field when neither kind is named
    if (desiredKeys) {
        // Desired {x} and cached {a, b} give {x, a, b}: these records lack some heavy field, so
        // one request brings both kinds.
        mainKeys = *desiredKeys;
        mainKeys->insert(mainKeys->end(), cachedKeys.begin(), cachedKeys.end());
    } else if (!cachedKeys.empty()) {
        mainKeys = cachedKeys;
    }
    state->run([state, operation, result, remaining, refresh, desiredKeys, cachedKeys, mainKeys, perRecord, completion] {
        std::optional<CloudError> failure;
        // Takes in one answer of either request. After a cancel it does nothing, so no further
        // per-record callbacks are made.
        auto deliver = [&](const FetchResult& r, bool fromRefresh) {
            if (operation->isCancelled()) return;
            if (!r.record) {
                // The cached copy was only provisional: if the back end gives no record for the
                // id, it must not stay in the result.
                if (fromRefresh) result->erase(r.id);
                if (perRecord) perRecord(std::nullopt, r.id, r.error);
                return;
            }
            CloudRecord record = *r.record;
            // A refresh asked for the desired keys alone, so its cached keys have to come from the
            // cache. The other request asked for both, so its answer is what feeds the cache.
            if (fromRefresh) completeRecord(record, state->cache.record(r.id, cachedKeys), cachedKeys);
            else if (!cachedKeys.empty()) state->cache.setRecord(record, cachedKeys);
            (*result)[r.id] = record;
            if (perRecord) perRecord(record, r.id, std::nullopt);
        };
        // `known` is taken from the result before the second request adds to it, so it holds only
        // ids the cache knew.
        if (refresh && !operation->isCancelled()) {
            std::vector<RecordID> known;
            for (const auto& [id, _] : *result) known.push_back(id);
            auto answer = state->backend->fetch(known, desiredKeys);
            if (!answer) failure = answer.error();
            else
                for (const auto& r : answer.value()) deliver(r, true);
        }
        // Runs even if the refresh failed, so one failed request does not cost the caller the
        // other's records. If both fail, the later error is the one reported.
        if (!remaining.empty() && !operation->isCancelled()) {
            auto answer = state->backend->fetch(remaining, mainKeys);
            if (!answer) failure = answer.error();
            else
                for (const auto& r : answer.value()) deliver(r, false);
        }
        // Cancelled takes precedence over a back end error. The completion still gets the records
        // gathered so far.
        if (operation->isCancelled()) failure = cancelled();
        if (completion) completion(*result, failure);
    });
    return operation;
}

std::shared_ptr<CloudOperation> PublicDatabase::queryRecords(const CloudQuery& query, const KeyList& desiredKeys,
                                                             const std::vector<std::string>& cachedKeys, int resultsLimit,
                                                             RecordBlock recordFetched, RecordBlock recordUpdated,
                                                             QueryCompletion completion) {
    return scheduleQuery(query, std::nullopt, desiredKeys, cachedKeys, resultsLimit, std::move(recordFetched),
                         std::move(recordUpdated), std::move(completion));
}

std::shared_ptr<CloudOperation> PublicDatabase::queryRecords(const QueryCursor& cursor, const KeyList& desiredKeys,
                                                             const std::vector<std::string>& cachedKeys, int resultsLimit,
                                                             RecordBlock recordFetched, RecordBlock recordUpdated,
                                                             QueryCompletion completion) {
    // The cursor carries its own query, so a following page cannot be asked with a different one.
    return scheduleQuery(cursor.query, cursor, desiredKeys, cachedKeys, resultsLimit, std::move(recordFetched),
                         std::move(recordUpdated), std::move(completion));
}

std::shared_ptr<CloudOperation> PublicDatabase::scheduleQuery(const CloudQuery& query,
                                                              const std::optional<QueryCursor>& cursor,
                                                              const KeyList& desiredKeys,
                                                              const std::vector<std::string>& cachedKeys,
                                                              int resultsLimit, RecordBlock recordFetched,
                                                              RecordBlock recordUpdated, QueryCompletion completion) {
    auto operation = std::make_shared<CloudOperation>();
    // Without desired keys the records come without fields: their names only.
    KeyList keys = desiredKeys ? desiredKeys : KeyList(std::vector<std::string>{});
    state_->run([=, state = state_] {
        // Only the desired keys are requested; the cached keys are left out here and looked up
        // record by record below.
        auto page = state->backend->query(query, cursor, keys, resultsLimit);
        if (operation->isCancelled()) {
            if (completion) completion(std::nullopt, cancelled());
            return;
        }
        if (!page) {
            if (completion) completion(std::nullopt, page.error());
            return;
        }
        std::vector<RecordID> refresh;
        for (auto& record : page->records) {
            if (operation->isCancelled()) break;
            // Completion happens before `recordFetched`, so the caller sees what the cache could
            // add. Records for which `completeRecord` answers true are collected for the second
            // fetch.
            if (!cachedKeys.empty() && completeRecord(record, state->cache.record(record.recordID(), cachedKeys), cachedKeys))
                refresh.push_back(record.recordID());
            if (recordFetched) recordFetched(record);
        }
        if (operation->isCancelled()) {
            if (completion) completion(std::nullopt, cancelled());
            return;
        }
        // This fetch has an operation of its own that nobody keeps, so the block tests the query's
        // operation instead. Its errors are not reported: a record that does not come simply gets
        // no update.
        if (!refresh.empty())
            fetchRecords(state, refresh, desiredKeys, cachedKeys,
                         [recordUpdated, operation](const std::optional<CloudRecord>& record, const RecordID&,
                                                    const std::optional<CloudError>&) {
                             if (record && recordUpdated && !operation->isCancelled()) recordUpdated(*record);
                         },
                         nullptr);
        if (completion) completion(page->next, std::nullopt);
    });
    return operation;
}

std::shared_ptr<CloudOperation> PublicDatabase::addRecord(const CloudRecord& record, SaveCompletion completion) {
    return addRecord(record, state_->retry.retries, std::move(completion));
}

// `retries` counts the attempts after the first, so 0 means a single save and 5 means at most six.
std::shared_ptr<CloudOperation> PublicDatabase::addRecord(const CloudRecord& record, int retries,
                                                          SaveCompletion completion) {
    auto operation = std::make_shared<CloudOperation>();
    state_->run([state = state_, operation, record, retries, completion] {
        std::optional<CloudError> failure;
        for (int attempt = 0;; ++attempt) {
            if (operation->isCancelled()) {
                failure = cancelled();
                break;
            }
            auto saved = state->backend->save(record);
            if (saved) {
                // A save that succeeded is reported as such even if the operation was cancelled
                // meanwhile, because the record is already stored.
                completion({saved.value()}, std::nullopt);
                return;
            }
            failure = saved.error();
            // With `retries` at 5, attempts 0 to 4 may be followed by a wait and attempt 5 ends
            // the loop with its own error.
            if (!failure->isTransient() || attempt >= retries) break;
            // The default policy waits 0.5, 1, 2, 4 and 8 seconds. If the service asks for 10
            // seconds, the first wait becomes 10; if it asks for 45, above the limit of 30, there
            // is no delay and its error goes to the caller.
            const auto delay = state->retry.delayBeforeRetry(attempt, *failure);
            if (!delay) break;
            // A wait set in the policy replaces the real one, which a cancel can cut short. Either
            // way the block occupies its queue thread while it waits.
            bool waited = state->retry.wait ? state->retry.wait(*delay) : operation->waitUnlessCancelled(*delay);
            if (!waited || operation->isCancelled()) {
                failure = cancelled();
                break;
            }
        }
        completion({}, failure);
    });
    return operation;
}

std::shared_ptr<CloudOperation> PublicDatabase::removeVote(const std::string& imageName,
                                                          std::function<void(const std::optional<CloudError>&)> completion) {
    auto operation = std::make_shared<CloudOperation>();
    state_->run([state = state_, operation, imageName, completion] {
        std::optional<CloudError> failure;
        // Cancelling helps only before the request is made; afterwards the back end's real outcome
        // is reported.
        if (operation->isCancelled()) failure = cancelled();
        else if (auto done = state->backend->removeVote(imageName); !done) failure = done.error();
        if (completion) completion(failure);
    });
    return operation;
}

std::shared_ptr<CloudOperation> PublicDatabase::unpostImage(const std::string& imageName,
                                                           std::function<void(const std::optional<CloudError>&)> completion) {
    auto operation = std::make_shared<CloudOperation>();
    state_->run([state = state_, operation, imageName, completion] {
        std::optional<CloudError> failure;
        // As with a vote, a cancel is seen only before the back end is asked.
        if (operation->isCancelled()) failure = cancelled();
        else if (auto done = state->backend->unpostImage(imageName); !done) failure = done.error();
        if (completion) completion(failure);
    });
    return operation;
}

void PublicDatabase::fetchUserRecordID(UserIDCallback callback) {
    std::optional<RecordID> known;
    {
        std::lock_guard lock(state_->userMutex);
        known = state_->userRecordID;
        if (!known) {
            state_->waitingForUser.push_back(std::move(callback));
            // A lookup is already under way and will answer this callback too. Queuing the
            // callback and testing the flag under one lock ensures that it is not missed.
            if (state_->fetchingUser) return;
            state_->fetchingUser = true;
        }
    }
    if (known) {  // the stored ID, at once
        // Called on the caller's thread and outside the lock, so the callback may call back into
        // the database.
        callback(known, std::nullopt);
        return;
    }
    state_->run([state = state_] {
        auto name = state->backend->currentUserRecordName();
        std::vector<UserIDCallback> waiting;
        std::optional<RecordID> id;
        {
            std::lock_guard lock(state->userMutex);
            if (name) state->userRecordID = RecordID{"Users", name.value()};
            id = state->userRecordID;
            // The list is emptied and the flag cleared in one locked step: a caller arriving later
            // either finds the ID or starts a new lookup.
            waiting.swap(state->waitingForUser);
            state->fetchingUser = false;
        }
        std::optional<CloudError> error;
        if (!name) error = name.error();
        // On failure `id` is empty and every waiting caller gets the same error.
        for (auto& w : waiting) w(id, error);
    });
}

}  // namespace lumigra::cloud
