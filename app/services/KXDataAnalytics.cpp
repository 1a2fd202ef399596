#include "app/services/KXDataAnalytics.h"

#include "app/services/AttributionModel.h"
#include "app/services/LocalAnalyticsOutside.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <QDateTime>
#include <QHostAddress>
#include <QLocale>
#include <QUuid>
#include <future>
#include <thread>

namespace lumigra {

using platform::Dictionary;
using platform::Value;

namespace {

std::string newUUIDText() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

// "2024-05-03 14:07:09 +0200": the local time with its offset from UTC.
std::string firstInstallDate() {
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return now.toString("yyyy-MM-dd HH:mm:ss").toStdString() +
           QString::asprintf(" %c%02d%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60).toStdString();
}

std::string bundleShortVersion() {
    const auto& info = platform::Bundle::main().infoDictionary();
    auto found = info.find("CFBundleShortVersionString");
    return found != info.end() && found->second.isString() ? *found->second.asString() : std::string();
}

std::string regionCode() {
    const QLocale locale = QLocale::system();
    if (locale.territory() == QLocale::AnyTerritory) return {};
    return QLocale::territoryToCode(locale.territory()).toStdString();
}

}  // namespace

KXDataAnalytics& KXDataAnalytics::analyticsSharedInstance() {
    static KXDataAnalytics analytics(std::make_unique<AppData>(), AnalyticsClient::shared(),
                                     std::make_shared<LocalAnalyticsOutside>());
    return analytics;
}

KXDataAnalytics::KXDataAnalytics(std::unique_ptr<AppData> appData, AnalyticsClient& client,
                                 std::shared_ptr<AnalyticsOutside> outside)
    : appData_(std::move(appData)), client_(client), outside_(std::move(outside)), appVersion_(bundleShortVersion()) {
    loadAppData();
}

InstallInfo KXDataAnalytics::start() {
    InstallInfo info;
    info.installState = registerSession();
    info.ip = retrieveIPAddress();
    {
        std::unique_lock lock(mutex_);
        if (stopped_.wait_for(lock, startPause_, [this] { return stopping_; })) return info;
    }
    requestiAdAttribution();
    return info;
}

void KXDataAnalytics::stopStarting() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
}

InstallState KXDataAnalytics::registerSession() {
    std::unique_lock lock(mutex_);
    ++sessionCount_;
    const auto stored = appData_->keychain().stringForKey("keychainID");
    InstallState state;
    Dictionary firstOpen;
    if (!stored) {
        keychainID_ = newUUIDText();
        userDefaultsID_ = keychainID_;
        state = InstallState::firstInstall;
        firstOpen = {{"cp_is_fresh_install", Value(true)},
                     {"cp_installed_before_rud", Value(false)},
                     {"cp_first_install_date", Value(firstInstallDate())}};
    } else {
        keychainID_ = stored->empty() ? newUUIDText() : *stored;
        if (!appData_->defaults().objectForKey("userDefaultsID")) {
            userDefaultsID_ = keychainID_;
            state = InstallState::reinstall;
            firstOpen = {{"cp_is_fresh_install", Value(false)}, {"cp_installed_before_rud", Value(false)}};
        } else {
            state = InstallState::installed;
        }
    }
    lock.unlock();
    saveAppData();
    updateDefaultEventParameters();
    if (state == InstallState::installed) {
        client_.logEvent("ce_session_start");
        const auto previous = appData_->keychain().stringForKey("appVersion");
        if (previous && *previous != appVersion_)
            client_.logEvent("ce_app_update", Dictionary{{"cp_old_app_version", Value(*previous)}});
    } else {
        client_.logEvent("ce_first_open", firstOpen);
        client_.logEvent("ce_session_start");
        // Runs on its own; its answer is reported whenever it comes.
        sendAttributionToken(false);
    }
    appData_->keychain().setString("appVersion", appVersion_);
    return state;
}

std::optional<std::string> KXDataAnalytics::retrieveIPAddress() {
    // Switched off: no request is made, so there is nothing to report either.
    if (!outside_->addressLookupEnabled()) return std::nullopt;
    client_.logEvent("ce_will_retrieve_ip");
    const WebAnswer answer = outside_->lookUpAddress(kAddressTimeout);
    if (answer.error) {
        platform::logInfo("error asking for ip address");
        return std::nullopt;
    }
    // Only a successful answer that is an address becomes the address: an error page or a
    // proxy's notice must not travel with every later event.
    const QString text = QString::fromUtf8(QByteArray::fromStdString(answer.body.value_or(""))).trimmed();
    if (answer.status != 200 || QHostAddress(text).isNull()) {
        client_.logEvent("ce_error_getting_ip");
        return std::nullopt;
    }
    {
        std::lock_guard lock(mutex_);
        ip_ = text.toStdString();
    }
    updateDefaultEventParameters();
    client_.logEvent("ce_ip_retrieved", Dictionary{{"cp_ip_address", Value(text.toStdString())}});
    return text.toStdString();
}

void KXDataAnalytics::requestiAdAttribution() {
    if (outside_->trackingAuthorizationStatus() != AnalyticsOutside::notDetermined) return;
    auto answered = std::make_shared<std::promise<void>>();
    auto done = answered->get_future();
    outside_->requestTrackingAuthorization([this, answered](int status) {
        handleTrackingStatus(status);
        answered->set_value();
    });
    done.wait();
}

void KXDataAnalytics::handleTrackingStatus(int status) {
    auto report = [this](const char* value) {
        client_.logEvent("ce_tracking_change_status", Dictionary{{"cp_tracking_status", Value(value)}});
    };
    switch (status) {
    case AnalyticsOutside::notDetermined: platform::logInfo("Not Determined"); break;
    case AnalyticsOutside::restricted: platform::logInfo("Restricted"); report("restricted"); break;
    case AnalyticsOutside::denied: platform::logInfo("Denied"); report("denied"); break;
    case AnalyticsOutside::authorized:
        sendAttributionToken(true);
        report("authorized");
        break;
    default: platform::logInfo("Unknown"); break;
    }
}

void KXDataAnalytics::sendAttributionToken(bool afterAuthorization) {
    if (!outside_->attributionEnabled()) return;
    client_.logEvent("ce_will_ask_ad_attribution", Dictionary{{"cp_ios_version", Value(outside_->systemVersion())}});
    std::string error;
    const auto token = outside_->attributionToken(&error);
    if (!token) {
        client_.logEvent("ce_search_ad_error", Dictionary{{"cp_error", Value(error)}});
        platform::logInfo("There was an error getting the attribution token: " + error);
        return;
    }
    outside_->postAttributionToken(*token, kAttributionTimeout, [this, afterAuthorization](WebAnswer answer) {
        handleAttributionResponse(answer, afterAuthorization);
    });
}

void KXDataAnalytics::handleAttributionResponse(const WebAnswer& answer, bool afterAuthorization) {
    if (answer.error) {
        client_.logEvent("ce_search_ad_error", Dictionary{{"cp_error", Value(*answer.error)}});
        platform::logInfo("there was an error with AAAttribution - " + *answer.error);
        return;
    }
    if (!answer.body) {
        client_.logEvent("ce_search_ad_error",
                         Dictionary{{"cp_error", Value("no data downloaded")}, {"cp_decode_error", Value(false)}});
        return;
    }
    if (answer.status != 200) {
        client_.logEvent("ce_search_ads_response", Dictionary{{"cp_code", Value(answer.status)}});
        if (answer.status == 404) {
            // Counted and raised as one step: answers arriving together never schedule more.
            int attempts = adsAttrAttempts_.load();
            while (attempts < kMaximumAttributionRetries &&
                   !adsAttrAttempts_.compare_exchange_weak(attempts, attempts + 1)) {
            }
            if (attempts < kMaximumAttributionRetries)
                platform::DispatchQueue::global()->asyncAfter(retryDelay_, [this] { sendAttributionToken(false); });
        }
        // An error page is not an attribution: it is never decoded.
        return;
    }
    std::string error;
    const auto model = AAAttributionModel::decode(*answer.body, &error);
    if (!model) {
        platform::logInfo("error: " + error);
        client_.logEvent("ce_search_ad_error", Dictionary{{"cp_error", Value("data not decodable")},
                                                          {"cp_decode_error", Value(true)},
                                                          {"cp_decode_catch_error", Value(error)}});
        return;
    }
    client_.logEvent(afterAuthorization ? "ce_search_ad_attr_ap" : "ce_search_ad_attr_bp", model->eventParameters());
}

void KXDataAnalytics::logAnalyticsEvent(const std::string& name, const std::optional<Dictionary>& parameters,
                                        bool resetDefaults) {
    if (resetDefaults) {
        client_.setDefaultEventParameters(std::nullopt);
        client_.setDefaultEventParameters(Dictionary{{"cp_keychainID", Value(currentKeychainID())}});
    }
    client_.logEvent(name, parameters);
    if (resetDefaults) updateDefaultEventParameters();
}

std::string KXDataAnalytics::sessionIdentifier() {
    if (sessionID_.empty()) sessionID_ = newUUIDText();
    return sessionID_;
}

void KXDataAnalytics::updateDefaultEventParameters() {
    std::unique_lock lock(mutex_);
    client_.setUserID(keychainID_);
    const auto languages = platform::Bundle::preferredLanguages();
    const std::string region = regionCode();
    const std::pair<const char*, std::string> entries[] = {
        {"cp_session_id", sessionIdentifier()},
        {"cp_preferred_language", languages.empty() ? std::string() : languages.front()},
        {"cp_user_region", region},
        {"cp_countryId", region},
        {"cp_keychainID", keychainID_},
        {"cp_app_version", appVersion_},
        {"cp_ip_address", ip_},
    };
    lock.unlock();
    Dictionary defaults;
    for (const auto& [key, text] : entries)
        if (!text.empty()) defaults[key] = Value(text);
    client_.setDefaultEventParameters(std::move(defaults));
}

void KXDataAnalytics::setIdentity(const std::string& identifier, std::int64_t sessionCount) {
    {
        std::lock_guard lock(mutex_);
        keychainID_ = identifier;
        userDefaultsID_ = identifier;
        sessionCount_ = sessionCount;
    }
    client_.setUserID(identifier);
    saveAppData();
    updateDefaultEventParameters();
}

std::string KXDataAnalytics::currentKeychainID() const {
    std::lock_guard lock(mutex_);
    return keychainID_;
}

std::optional<std::string> KXDataAnalytics::storedKeychainID() const {
    return appData_->keychain().stringForKey("keychainID");
}

bool KXDataAnalytics::storedVersionNotIn(const std::vector<std::string>& versions) const {
    const auto stored = appData_->keychain().stringForKey("appVersion");
    if (!stored) return false;
    return std::find(versions.begin(), versions.end(), *stored) == versions.end();
}

void KXDataAnalytics::resetAnalyticsData() { appData_->resetAppData(); }

std::int64_t KXDataAnalytics::sessionCount() const {
    std::lock_guard lock(mutex_);
    return sessionCount_;
}

std::string KXDataAnalytics::ipAddress() const {
    std::lock_guard lock(mutex_);
    return ip_;
}

void KXDataAnalytics::saveAppData() {
    std::lock_guard lock(mutex_);
    appData_->defaults().setObject("userDefaultsID", Value(userDefaultsID_));
    appData_->keychain().setString("keychainID", keychainID_);
    appData_->keychain().setInteger("sessionCount", sessionCount_);
}

void KXDataAnalytics::loadAppData() {
    std::lock_guard lock(mutex_);
    if (auto count = appData_->keychain().integerForKey("sessionCount")) sessionCount_ = *count;
}

}  // namespace lumigra
