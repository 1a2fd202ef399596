#include "app/services/AppConfiguration.h"

namespace lumigra {

std::optional<AppConfiguration> AppConfiguration::decode(const platform::Dictionary& document) {
    AppConfiguration configuration;
    bool wellTyped = true;
    auto field = [&](const char* key) -> const platform::Value* {
        auto found = document.find(key);
        return found == document.end() ? nullptr : &found->second;
    };
    if (auto* value = field("version")) {
        if (value->isString()) configuration.version = *value->asString();
        else wellTyped = false;
    }
    if (auto* value = field("hideTestLabels")) {
        if (value->isBool()) configuration.hideTestLabels = *value->asBool();
        else wellTyped = false;
    }
    if (auto* value = field("ratingMultiple")) {
        if (value->isInteger()) configuration.ratingMultiple = *value->asInteger();
        else wellTyped = false;
    }
    if (auto* value = field("leaveReviewMultiple")) {
        if (value->isInteger()) configuration.leaveReviewMultiple = *value->asInteger();
        else wellTyped = false;
    }
    if (!wellTyped) return std::nullopt;
    return configuration;
}

}  // namespace lumigra
