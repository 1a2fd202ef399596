/*
 * Makes callback-style database requests look like plain blocking calls. A wrapper starts one
 * request, its completion callback stores the answer and fulfils a promise, and waitFor holds the
 * test thread until that happens or a minute has passed. A database error comes back inside the
 * outcome for the test to check, while silence becomes an exception. The waiting thread is blocked
 * and runs no event loop, so callbacks have to arrive on another thread or before the request call
 * returns.
 */
#pragma once

// Turns the public database's callbacks into values a test can wait for.

#include "cloud/database/PublicDatabase.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace lumigra::testing {

template <class T>
T waitFor(std::future<T>& future) {
    // A bare get() would hang the whole run if the callback never came. get() also uses the future
    // up, so a future can be waited for here only once.
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) throw std::runtime_error("no answer in time");
    return future.get();
}

struct SaveOutcome {
    std::vector<cloud::CloudRecord> records;
    std::optional<cloud::CloudError> error;
};

inline SaveOutcome saveAndWait(cloud::PublicDatabase& database, const cloud::CloudRecord& record) {
    std::promise<SaveOutcome> done;
    auto future = done.get_future();
    database.addRecord(record, [&](const std::vector<cloud::CloudRecord>& records, const std::optional<cloud::CloudError>& error) {
        done.set_value({records, error});
    });
    return waitFor(future);
}

struct QueryOutcome {
    std::vector<cloud::CloudRecord> fetched;
    std::vector<cloud::CloudRecord> updated;  // complete once the refresh ended
    std::optional<cloud::QueryCursor> cursor;
    std::optional<cloud::CloudError> error;
};

// One page; waits for the records completed from the database too (they come after the
// query's completion).
inline QueryOutcome queryAndWait(cloud::PublicDatabase& database, const cloud::CloudQuery& query,
                                 const std::optional<cloud::QueryCursor>& cursor, const cloud::KeyList& desired,
                                 const std::vector<std::string>& cached, int limit, std::size_t expectUpdates = 0) {
    // Held by shared pointers that the record callbacks copy, because a completed record may still
    // arrive after this function has returned.
    auto outcome = std::make_shared<QueryOutcome>();
    auto mutex = std::make_shared<std::mutex>();
    auto updatesDone = std::make_shared<std::promise<void>>();
    auto updates = updatesDone->get_future();
    std::promise<void> done;
    auto future = done.get_future();
    auto fetched = [=](const cloud::CloudRecord& r) {
        std::lock_guard lock(*mutex);
        outcome->fetched.push_back(r);
    };
    auto updated = [=](const cloud::CloudRecord& r) {
        std::lock_guard lock(*mutex);
        outcome->updated.push_back(r);
        // Equality makes the promise fire once: a further record passes the count without setting
        // it again, which would throw. With expectUpdates 0 it is not set, since the size is at
        // least 1 here.
        if (outcome->updated.size() == expectUpdates) updatesDone->set_value();
    };
    auto completion = [&, outcome](const std::optional<cloud::QueryCursor>& next, const std::optional<cloud::CloudError>& error) {
        // Written before set_value, so the waiting thread sees both fields without taking the
        // mutex.
        outcome->cursor = next;
        outcome->error = error;
        done.set_value();
    };
    // A cursor continues an earlier query, so the query argument is ignored when one is given.
    if (cursor) database.queryRecords(*cursor, desired, cached, limit, fetched, updated, completion);
    else database.queryRecords(query, desired, cached, limit, fetched, updated, completion);
    waitFor(future);
    // Records that fail to arrive mark the test as failed but do not stop it; the caller still
    // gets the partial outcome.
    if (expectUpdates > 0 && updates.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        ADD_FAILURE() << "the records were not completed";
    std::lock_guard lock(*mutex);
    return *outcome;
}

struct FetchOutcome {
    std::map<cloud::RecordID, cloud::CloudRecord> records;
    std::optional<cloud::CloudError> error;
    bool answeredFromCache = false;
};

inline FetchOutcome fetchAndWait(cloud::PublicDatabase& database, const std::vector<cloud::RecordID>& ids,
                                 const cloud::KeyList& desired, const std::vector<std::string>& cached) {
    std::promise<FetchOutcome> done;
    auto future = done.get_future();
    auto operation = database.fetchRecords(ids, desired, cached, nullptr,
                                           [&](std::map<cloud::RecordID, cloud::CloudRecord>& records,
                                               const std::optional<cloud::CloudError>& error) { done.set_value({records, error}); });
    FetchOutcome outcome = waitFor(future);
    // A null operation counts as an answer given without starting a request.
    outcome.answeredFromCache = operation == nullptr;
    return outcome;
}

}  // namespace lumigra::testing
