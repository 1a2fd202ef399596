#pragma once

// The gallery's categories, in tab order: a query over "Images" each, except "Liked",
// which lists the drawings of the user's votes by name.

#include "cloud/community/CommunityVote.h"
#include "cloud/core/CloudQuery.h"

#include <optional>
#include <string>
#include <vector>

namespace lumigra::cloud {

struct CommunityCategory {
    std::string identifier;
    std::optional<CloudQuery> query;
    std::vector<RecordID> recordIDs;  // when there is no query

    static constexpr const char* kDefaultIdentifier = "Featured";

    // The seven categories. `before` is the moment the categories are built less one day
    // ("New" and "Popular" show only drawings older than that); `popularVotes` the least
    // vote count of "Popular".
    static std::vector<CommunityCategory> allCategories(const RecordID& user, const std::vector<CommunityVote>& votes,
                                                        Timestamp before, std::int64_t popularVotes);
};

// Every category lists newest first.
std::vector<SortKey> communitySort();

}  // namespace lumigra::cloud
