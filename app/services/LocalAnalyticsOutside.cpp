#include "app/services/LocalAnalyticsOutside.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"

#include <QString>
#include <QSysInfo>
#include <filesystem>

namespace lumigra {

namespace {
std::optional<WebAnswer> answerIn(const platform::Dictionary& fixture, const std::string& key) {
    auto found = fixture.find(key);
    if (found == fixture.end() || !found->second.isDictionary()) return std::nullopt;
    const auto& entry = *found->second.asDictionary();
    WebAnswer answer;
    if (auto it = entry.find("error"); it != entry.end() && it->second.isString()) answer.error = *it->second.asString();
    if (auto it = entry.find("status"); it != entry.end() && it->second.isInteger()) answer.status = int(*it->second.asInteger());
    if (auto it = entry.find("body"); it != entry.end() && it->second.isString()) answer.body = *it->second.asString();
    return answer;
}
}  // namespace

LocalAnalyticsOutside::LocalAnalyticsOutside(std::string file) {
    if (file.empty()) file = platform::AppPaths::dataDirectory() + "/analytics/fixtures.json";
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) return;
    auto text = platform::readWholeFile(file);
    std::string error;
    auto fixture = text ? platform::valueFromJson(*text, &error) : std::nullopt;
    if (!fixture || !fixture->isDictionary()) {
        platform::logWarning("The analytics fixture " + file + " is not a JSON object (" + error + "); it is ignored");
        return;
    }
    address_ = answerIn(*fixture->asDictionary(), "address");
    attribution_ = answerIn(*fixture->asDictionary(), "attribution");
}

WebAnswer LocalAnalyticsOutside::lookUpAddress(std::chrono::milliseconds) {
    return address_.value_or(WebAnswer{"the address look-up is switched off", 0, std::nullopt});
}

std::optional<std::string> LocalAnalyticsOutside::attributionToken(std::string* error) {
    if (attribution_) return std::string("local-attribution-token");
    if (error) *error = "attribution is switched off";
    return std::nullopt;
}

void LocalAnalyticsOutside::postAttributionToken(const std::string&, std::chrono::milliseconds,
                                                 std::function<void(WebAnswer)> answer) {
    answer(attribution_.value_or(WebAnswer{"attribution is switched off", 0, std::nullopt}));
}

std::string LocalAnalyticsOutside::systemVersion() { return QSysInfo::prettyProductName().toStdString(); }

}  // namespace lumigra
