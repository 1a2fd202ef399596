/*
 * Builds the fixed list of gallery categories, giving each a query except the last, which gets
 * record identifiers taken from the votes passed in.
 */
#include "cloud/community/CommunityCategory.h"

namespace lumigra::cloud {

// False sorts descending, so the newest image comes first.
std::vector<SortKey> communitySort() { return {{"createdAt", false}}; }

std::vector<CommunityCategory> CommunityCategory::allCategories(const RecordID& user, const std::vector<CommunityVote>& votes,
                                                                 Timestamp before, std::int64_t popularVotes) {
    using enum CompareOp;
    auto images = [](std::vector<Condition> conditions) { return CloudQuery{"Images", std::move(conditions), communitySort()}; };
    const Condition notReported{"reported", NotEqual, std::int64_t{1}};
    const Condition notHidden{"hidden", NotEqual, std::int64_t{1}};
    // Pro takes in Featured: an image whose featured value is 1 matches both, one at 2 matches Pro
    // alone. My Drawings leaves out the reported and hidden conditions.
    std::vector<CommunityCategory> categories = {
        {"My Drawings", images({{"user", Equal, RecordReference{user.recordName}}}), {}},
        {"New", images({{"createdAt", Less, before}, notReported, notHidden}), {}},
        {"Popular", images({{"createdAt", Less, before}, {"voteCount", GreaterEqual, popularVotes},
                            {"hidden", Equal, std::int64_t{0}}, notReported}), {}},
        {"Pro", images({{"featured", GreaterEqual, std::int64_t{1}}, notReported, notHidden}), {}},
        {"Featured", images({{"featured", Equal, std::int64_t{1}}, notReported, notHidden}), {}},
        {"Inspiring", images({{"inspiring", Equal, std::int64_t{1}}, notReported, notHidden}), {}},
        {"Liked", std::nullopt, {}},
    };
    // Liked must stay last in the list above, since back() picks it here. Votes without an image
    // reference are skipped; the rest keep their order.
    for (const auto& vote : votes)
        if (vote.imageReference()) categories.back().recordIDs.push_back({"Images", vote.imageReference()->recordName});
    return categories;
}

}  // namespace lumigra::cloud
