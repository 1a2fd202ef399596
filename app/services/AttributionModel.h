#pragma once

// Where an install came from, as the attribution service answers it in JSON. Every key is
// optional and null counts as absent; a listed key holding another type spoils the whole
// answer; other keys are ignored.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumigra {

struct AAAttributionModel {
    std::optional<bool> attribution;
    std::optional<std::int64_t> campaignID;
    std::optional<std::string> clickDate;
    std::optional<std::int64_t> adGroupID;
    std::optional<std::string> countryOrRegion;
    std::optional<std::int64_t> keywordID;
    std::optional<std::int64_t> adID;

    // Nullopt with the reason in `error` when the text is not such an answer.
    static std::optional<AAAttributionModel> decode(const std::string& json, std::string* error);
    // The seven event parameters, with the placeholders of absent fields.
    platform::Dictionary eventParameters() const;
};

}  // namespace lumigra
