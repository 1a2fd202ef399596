#include "app/review/ReviewInfo.h"

namespace lumigra {

ReviewInfo ReviewInfo::parsePropertyList(const std::optional<platform::Value>& stored, const std::string& currentVersion) {
    ReviewInfo info;
    info.version_ = currentVersion;
    if (!stored || !stored->isDictionary()) return info;
    const std::string* version = (*stored)["version"].asString();
    if (!version || *version != currentVersion) return info;
    info.interactionCount_ = (*stored)["interactionCount"].integerValue();
    if (info.interactionCount_ >= numberOfInteractionsBeforeRequestingReview || info.interactionCount_ < 0) info.interactionCount_ = 0;
    return info;
}

platform::Value ReviewInfo::propertyList() const {
    platform::Dictionary dictionary;
    dictionary["version"] = platform::Value(version_);
    dictionary["interactionCount"] = platform::Value(static_cast<long long>(interactionCount_));
    return platform::Value(dictionary);
}

}  // namespace lumigra
