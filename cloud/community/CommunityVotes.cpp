/*
 * Reads a user's votes page by page and keeps the signed-in user's list for later callers.
 * fetchPage calls itself with each cursor until none is left or a page fails. fetchUserVotes
 * either answers from the stored list or queues the caller, and the first one queued starts the
 * read that answers the whole queue.
 */
#include "cloud/community/CommunityVotes.h"

#include <mutex>

namespace lumigra::cloud {

namespace {
// Matches the fields CommunityVote::decodeRecord reads; a field added there must be requested here
// too.
const std::vector<std::string> kVoteKeys = {"image", "user", "createdAt"};
}

struct CommunityVotes::State {
    std::shared_ptr<PublicDatabase> database;
    std::mutex mutex;
    // Unset means not read yet. An empty list is a real answer and stops further reads.
    std::optional<std::vector<CommunityVote>> stored;
    std::vector<std::function<void(const std::vector<CommunityVote>&)>> waiting;
    bool fetching = false;
};

CommunityVotes::CommunityVotes(std::shared_ptr<PublicDatabase> database) : state_(std::make_shared<State>()) {
    state_->database = std::move(database);
}

void CommunityVotes::fetchVotes(const RecordID& user, VotesCompletion completion) {
    fetchVotes(state_->database, user, std::move(completion));
}

void CommunityVotes::fetchVotes(const std::shared_ptr<PublicDatabase>& database, const RecordID& user,
                                VotesCompletion completion) {
    CloudQuery query{CommunityVote::recordType(),
                     {{"user", CompareOp::Equal, RecordReference{user.recordName}}},
                     {{"createdAt", false}}};
    fetchPage(database, std::make_shared<std::vector<CommunityVote>>(), query, std::nullopt, std::move(completion));
}

void CommunityVotes::fetchPage(std::shared_ptr<PublicDatabase> database, std::shared_ptr<std::vector<CommunityVote>> votes,
                               const CloudQuery& query, std::optional<QueryCursor> cursor, VotesCompletion completion) {
    // The pages share this one vector, so pages of 5 and 3 votes reach the completion as one list
    // of 8.
    auto recordFetched = [votes](const CloudRecord& record) { votes->push_back(CommunityVote::voteWithRecord(record)); };
    auto pageDone = [database, votes, query, completion](const std::optional<QueryCursor>& next,
                                                         const std::optional<CloudError>& error) {
        if (!error && next) fetchPage(database, votes, query, next, completion);
        else completion(*votes, error);
    };
    if (cursor)
        database->queryRecords(*cursor, kVoteKeys, {}, PublicDatabase::kMaximumResults, recordFetched, nullptr, pageDone);
    else
        database->queryRecords(query, kVoteKeys, {}, PublicDatabase::kMaximumResults, recordFetched, nullptr, pageDone);
}

void CommunityVotes::fetchUserVotes(std::function<void(const std::vector<CommunityVote>&)> callback) {
    std::optional<std::vector<CommunityVote>> stored;
    {
        std::lock_guard lock(state_->mutex);
        stored = state_->stored;
        if (!stored) {
            if (callback) state_->waiting.push_back(std::move(callback));
            // The callback was queued under this same lock, so the running read is sure to find it
            // when it delivers.
            if (state_->fetching) return;
            state_->fetching = true;
        }
    }
    if (stored) {
        // Called after the lock is released, since the callback may call back into this object.
        if (callback) callback(*stored);
        return;
    }
    // Captures the shared state rather than this, which may be destroyed before the database
    // answers.
    auto deliver = [state = state_](const std::vector<CommunityVote>& votes, bool keep) {
        std::vector<std::function<void(const std::vector<CommunityVote>&)>> waiting;
        {
            std::lock_guard lock(state->mutex);
            if (keep) state->stored = votes;
            // The list, the queue and the flag change under one lock: a caller arriving later
            // finds the stored votes or, if nothing was kept, starts a new read.
            waiting.swap(state->waiting);
            state->fetching = false;
        }
        // Run outside the lock, because a callback that calls fetchUserVotes again would lock the
        // same non-recursive mutex.
        for (auto& w : waiting) w(votes);
    };
    auto database = state_->database;
    database->fetchUserRecordID([database, deliver](const std::optional<RecordID>& user, const std::optional<CloudError>& error) {
        if (error || !user) return deliver({}, false);
        // Kept whatever the reading ends with: a failed page keeps the votes read before it.
        fetchVotes(database, *user,
                   [deliver](const std::vector<CommunityVote>& votes, const std::optional<CloudError>&) { deliver(votes, true); });
    });
}

}  // namespace lumigra::cloud
