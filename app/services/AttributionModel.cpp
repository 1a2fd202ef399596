#include "app/services/AttributionModel.h"

#include "platform/foundation/JsonValue.h"

namespace lumigra {

namespace {
template <typename T>
bool take(const platform::Dictionary& object, const char* key, std::optional<T>& field, std::string* error) {
    auto found = object.find(key);
    if (found == object.end() || found->second.isNull()) return true;
    if constexpr (std::is_same_v<T, bool>) {
        if (found->second.isBool()) return field = *found->second.asBool(), true;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        if (found->second.isInteger()) return field = *found->second.asInteger(), true;
    } else {
        if (found->second.isString()) return field = *found->second.asString(), true;
    }
    if (error) *error = std::string("the value of \"") + key + "\" is not of the expected type";
    return false;
}
}  // namespace

std::optional<AAAttributionModel> AAAttributionModel::decode(const std::string& json, std::string* error) {
    auto value = platform::valueFromJson(json, error);
    if (!value) return std::nullopt;
    if (!value->isDictionary()) {
        if (error) *error = "the answer is not a JSON object";
        return std::nullopt;
    }
    const auto& object = *value->asDictionary();
    AAAttributionModel model;
    if (take(object, "attribution", model.attribution, error) && take(object, "campaignId", model.campaignID, error) &&
        take(object, "clickDate", model.clickDate, error) && take(object, "adGroupId", model.adGroupID, error) &&
        take(object, "countryOrRegion", model.countryOrRegion, error) &&
        take(object, "keywordId", model.keywordID, error) && take(object, "adId", model.adID, error))
        return model;
    return std::nullopt;
}

platform::Dictionary AAAttributionModel::eventParameters() const {
    using platform::Value;
    return {
        {"cp_a_attribution", Value(attribution.value_or(false))},
        {"cp_a_campaign_id", Value(static_cast<long long>(campaignID.value_or(-1)))},
        {"cp_a_click_date", Value(clickDate.value_or(""))},
        {"cp_a_ad_group_id", Value(static_cast<long long>(adGroupID.value_or(-1)))},
        {"cp_a_country_region", Value(countryOrRegion.value_or("UNDEFINED"))},
        {"cp_a_keyword_id", Value(static_cast<long long>(keywordID.value_or(-1)))},
        {"cp_a_ad_id", Value(static_cast<long long>(adID.value_or(-1)))},
    };
}

}  // namespace lumigra
