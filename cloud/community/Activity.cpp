/*
 * Turns a cloud record into an activity with its titles, builds the query for later activities,
 * and finds a picture's local file. Titles are worked out once, on creation, so reading them needs
 * no parsing.
 */
#include "cloud/community/Activity.h"

#include "cloud/core/RecordSchema.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace lumigra::cloud {

Activity Activity::activityWithRecord(CloudRecord record, const std::string& languageCode) {
    Activity activity;
    activity.record_ = std::move(record);
    auto text = activity.record_.string("title");
    if (!text) return activity;
    // Parsing without exceptions gives a non-object for plain text, so a title like Sunset, or a
    // bare 42, is kept whole below.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_object()) {
        auto entry = [&](const std::string& code) -> std::optional<std::string> {
            auto it = json.find(code);
            return it != json.end() && it->is_string() ? std::optional(it->get<std::string>()) : std::nullopt;
        };
        activity.title_ = entry("en");
        activity.localizedTitle_ = entry(languageCode);
        if (!activity.localizedTitle_) activity.localizedTitle_ = activity.title_;
    } else {
        activity.title_ = activity.localizedTitle_ = *text;
    }
    return activity;
}

CloudQuery Activity::newActivitiesQuery(std::optional<Timestamp> newestWritten) {
    CloudQuery query{recordType(), {}, {{kCreationDateField, true}}};
    // Strictly greater, so the newest activity already held does not match again.
    if (newestWritten) query.conditions.push_back({kCreationDateField, CompareOp::Greater, *newestWritten});
    return query;
}

std::string ActivityMedia::imageFile(const CloudRecord& record, bool narrowDisplay) {
    auto asset = record.asset(mediaKey(narrowDisplay));
    std::error_code ec;
    // The error code keeps a failed disk check from throwing; the file then counts as absent.
    if (!asset || asset->filePath.empty() || !std::filesystem::exists(asset->filePath, ec)) return {};
    return asset->filePath;
}

}  // namespace lumigra::cloud
