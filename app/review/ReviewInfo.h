#pragma once

// How many times, in this build, the user came back to their drawings from a change of
// folder: on the fourth the app asks once for a rating. The count belongs to one build
// version and is stored under "review-info" as {"version", "interactionCount"}.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumigra {

class ReviewInfo {
public:
    static constexpr std::int64_t numberOfInteractionsBeforeRequestingReview = 4;

    // The stored form read back for the build `currentVersion`: another build's count, or
    // none, starts at 0; a count that already reached the request starts again at 0.
    static ReviewInfo parsePropertyList(const std::optional<platform::Value>& stored, const std::string& currentVersion);

    platform::Value propertyList() const;
    void increment() { ++interactionCount_; }
    bool shouldRequestReview() const { return interactionCount_ == numberOfInteractionsBeforeRequestingReview; }

    const std::string& version() const { return version_; }
    std::int64_t interactionCount() const { return interactionCount_; }

private:
    std::string version_;
    std::int64_t interactionCount_ = 0;
};

}  // namespace lumigra
