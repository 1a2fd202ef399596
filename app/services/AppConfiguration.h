#pragma once

// The app's remote configuration, decoded from a JSON object. Every field is optional; a
// missing key leaves its field absent, other keys are ignored, and a known key of the
// wrong JSON type spoils the whole document.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumigra {

struct AppConfiguration {
    std::optional<std::string> version;
    std::optional<bool> hideTestLabels;
    std::optional<std::int64_t> ratingMultiple;
    std::optional<std::int64_t> leaveReviewMultiple;

    static std::optional<AppConfiguration> decode(const platform::Dictionary& document);
};

}  // namespace lumigra
