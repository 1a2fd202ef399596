/*
 * Stores the record as it comes; the counters are read from it at each call, so nothing else needs
 * refreshing.
 */
#include "cloud/community/CommunityUser.h"

namespace lumigra::cloud {

CommunityUser CommunityUser::userWithRecord(std::optional<CloudRecord> record) {
    CommunityUser user;
    user.decodeRecord(std::move(record));
    return user;
}

void CommunityUser::decodeRecord(std::optional<CloudRecord> record) { record_ = std::move(record); }

}  // namespace lumigra::cloud
