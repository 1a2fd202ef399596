#include "app/review/StoreKitManager.h"
#include "app/info/ExternalLinks.h"

#include "app/config/Config.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <QUrl>

#include <memory>

namespace lumigra {

namespace {
std::unique_ptr<StoreKitManager>& instance() {
    static std::unique_ptr<StoreKitManager> manager;
    return manager;
}
}  // namespace

platform::Hook<void()> StoreKitManager::askForReview{[] { platform::logInfo("A review would be asked for now"); }};

platform::Hook<bool(const std::string&)> StoreKitManager::openPage{[](const std::string& url) {
    return ExternalLinks::open(url);
}};

StoreKitManager::StoreKitManager()
    : info_(ReviewInfo::parsePropertyList(platform::UserDefaults::standard().objectForKey(defaults_keys::kReviewInfo), Config::bundleVersion())) {}

StoreKitManager& StoreKitManager::shared() {
    auto& manager = instance();
    if (!manager) manager.reset(new StoreKitManager());
    return *manager;
}

void StoreKitManager::resetShared() { instance().reset(); }

void StoreKitManager::checkForReview() {
    info_.increment();
    if (info_.shouldRequestReview()) askForReview();
    platform::UserDefaults::standard().setObject(defaults_keys::kReviewInfo, info_.propertyList());
}

std::optional<std::string> StoreKitManager::appStorePageURL() {
    auto text = platform::UserDefaults::standard().stringForKey(kReviewPageURLKey);
    if (!text) return std::nullopt;
    const QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return std::nullopt;
    return url.toString().toStdString();
}

bool StoreKitManager::requestReview() {
    auto url = appStorePageURL();
    if (!url) {
        platform::logInfo(std::string("No review page is set (\"") + kReviewPageURLKey + "\")");
        return false;
    }
    return openPage(*url);
}

}  // namespace lumigra
