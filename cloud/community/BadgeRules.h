#pragma once

// Which badge a count earns: for votes given ("like.L1" to "like.L3") and for drawings
// published ("post.L1" to "post.L4"); an empty string for none.

#include <cstdint>
#include <string>

namespace lumigra::cloud {

inline std::string badgeIdentifierForVoteCount(std::int64_t votes) {
    if (votes <= 0) return {};
    if (votes < 20) return "like.L1";
    if (votes < 100) return "like.L2";
    return "like.L3";
}

inline std::string badgeIdentifierForPostCount(std::int64_t posts) {
    if (posts <= 0) return {};
    if (posts < 10) return "post.L1";
    if (posts < 20) return "post.L2";
    if (posts < 50) return "post.L3";
    return "post.L4";
}

}  // namespace lumigra::cloud
