#include "cloud/community/CommunityVotes.h"

namespace lumigra::cloud {

namespace {
const std::vector<std::string> kVoteKeys = {"image", "user", "createdAt"};
}

void CommunityVotes::fetchVotes(const RecordID& user, VotesCompletion completion) {
    CloudQuery query{CommunityVote::recordType(),
                     {{"user", CompareOp::Equal, RecordReference{user.recordName}}},
                     {{"createdAt", false}}};
    fetchPage(std::make_shared<std::vector<CommunityVote>>(), query, std::nullopt, std::move(completion));
}

void CommunityVotes::fetchPage(std::shared_ptr<std::vector<CommunityVote>> votes, const CloudQuery& query,
                               std::optional<QueryCursor> cursor, VotesCompletion completion) {
    auto recordFetched = [votes](const CloudRecord& record) { votes->push_back(CommunityVote::voteWithRecord(record)); };
    auto pageDone = [this, votes, query, completion](const std::optional<QueryCursor>& next, const std::optional<CloudError>& error) {
        if (!error && next) fetchPage(votes, query, next, completion);
        else completion(*votes, error);
    };
    if (cursor)
        database_->queryRecords(*cursor, kVoteKeys, {}, PublicDatabase::kMaximumResults, recordFetched, nullptr, pageDone);
    else
        database_->queryRecords(query, kVoteKeys, {}, PublicDatabase::kMaximumResults, recordFetched, nullptr, pageDone);
}

void CommunityVotes::fetchUserVotes(std::function<void(const std::vector<CommunityVote>&)> callback) {
    std::optional<std::vector<CommunityVote>> stored;
    {
        std::lock_guard lock(mutex_);
        stored = stored_;
        if (!stored) {
            if (callback) waiting_.push_back(std::move(callback));
            if (fetching_) return;
            fetching_ = true;
        }
    }
    if (stored) {
        if (callback) callback(*stored);
        return;
    }
    auto deliver = [this](const std::vector<CommunityVote>& votes, bool keep) {
        std::vector<std::function<void(const std::vector<CommunityVote>&)>> waiting;
        {
            std::lock_guard lock(mutex_);
            if (keep) stored_ = votes;
            waiting.swap(waiting_);
            fetching_ = false;
        }
        for (auto& w : waiting) w(votes);
    };
    database_->fetchUserRecordID([this, deliver](const std::optional<RecordID>& user, const std::optional<CloudError>& error) {
        if (error || !user) return deliver({}, false);
        // Kept whatever the reading ends with: a failed page keeps the votes read before it.
        fetchVotes(*user, [deliver](const std::vector<CommunityVote>& votes, const std::optional<CloudError>&) { deliver(votes, true); });
    });
}

}  // namespace lumigra::cloud
