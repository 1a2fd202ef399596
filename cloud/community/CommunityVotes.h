#pragma once

// The votes of a user, read page after page, and the signed-in user's own votes, read
// once and shared by every caller: callers that ask while the read runs join it.

#include "cloud/community/CommunityVote.h"
#include "cloud/database/PublicDatabase.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra::cloud {

class CommunityVotes {
public:
    using VotesCompletion = std::function<void(const std::vector<CommunityVote>&, const std::optional<CloudError>&)>;

    explicit CommunityVotes(std::shared_ptr<PublicDatabase> database);

    // Every vote of the user, newest first, then one completion call. A failed page ends
    // the reading: the completion gets the votes read so far and the error.
    void fetchVotes(const RecordID& user, VotesCompletion completion);

    // The signed-in user's votes, read once. When the user is unknown (no account can be
    // reached) every waiting caller gets an empty list and nothing is kept.
    void fetchUserVotes(std::function<void(const std::vector<CommunityVote>&)> callback);

private:
    // What the database's callbacks reach: held by them, so the reading may outlive this.
    struct State;

    static void fetchVotes(const std::shared_ptr<PublicDatabase>& database, const RecordID& user, VotesCompletion completion);
    static void fetchPage(std::shared_ptr<PublicDatabase> database, std::shared_ptr<std::vector<CommunityVote>> votes,
                          const CloudQuery& query, std::optional<QueryCursor> cursor, VotesCompletion completion);

    std::shared_ptr<State> state_;
};

}  // namespace lumigra::cloud
