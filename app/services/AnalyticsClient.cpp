#include "app/services/AnalyticsClient.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"

#include <QDateTime>
#include <filesystem>
#include <fstream>

namespace lumigra {

AnalyticsClient& AnalyticsClient::shared() {
    static AnalyticsClient client;
    return client;
}

void AnalyticsClient::configure(std::string file) {
    if (file.empty()) file = platform::AppPaths::dataDirectory() + "/analytics/events.jsonl";
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    std::int64_t lines = 0;
    std::ifstream existing(file);
    for (std::string line; std::getline(existing, line);) ++lines;
    std::lock_guard lock(mutex_);
    file_ = std::move(file);
    sequence_ = lines;
    configured_ = true;
}

bool AnalyticsClient::isConfigured() const {
    std::lock_guard lock(mutex_);
    return configured_;
}

bool AnalyticsClient::logEvent(const std::string& name, const std::optional<platform::Dictionary>& parameters) {
    std::lock_guard lock(mutex_);
    if (!configured_) {
        platform::logWarning("Analytics event " + name + " before the analytics client was configured: dropped");
        return false;
    }
    platform::Dictionary record{
        {"sequence", platform::Value(static_cast<long long>(++sequence_))},
        {"time", platform::Value(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString())},
        {"name", platform::Value(name)},
        {"default_parameters", platform::Value(defaults_.value_or(platform::Dictionary{}))},
        {"user_id", platform::Value(userID_)},
    };
    if (parameters) record["parameters"] = platform::Value(*parameters);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << platform::jsonFromValue(platform::Value(std::move(record))) << '\n';
    out.flush();
    return bool(out);
}

void AnalyticsClient::setDefaultEventParameters(std::optional<platform::Dictionary> parameters) {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(parameters);
}

void AnalyticsClient::setUserID(std::string userID) {
    std::lock_guard lock(mutex_);
    userID_ = std::move(userID);
}

std::optional<platform::Dictionary> AnalyticsClient::defaultEventParameters() const {
    std::lock_guard lock(mutex_);
    return defaults_;
}

void AnalyticsClient::resetForTesting() {
    std::lock_guard lock(mutex_);
    file_.clear();
    configured_ = false;
    sequence_ = 0;
    defaults_.reset();
    userID_.clear();
}

}  // namespace lumigra
