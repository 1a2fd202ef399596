#include "app/services/AppData.h"

namespace lumigra {

std::string AppData::serviceName() { return std::string(platform::UserDefaults::kStandardDomain) + kSuffix; }

AppData::AppData(const std::string& settingsFolder, const std::string& keychainFolder)
    : defaults_(std::make_unique<platform::UserDefaults>(serviceName(), settingsFolder)),
      keychain_(std::make_unique<Keychain>(serviceName(), keychainFolder)) {}

void AppData::resetAppData() {
    for (const auto& [key, value] : defaults_->dictionaryRepresentation()) defaults_->removeObject(key);
    keychain_->removeAll();
}

}  // namespace lumigra
