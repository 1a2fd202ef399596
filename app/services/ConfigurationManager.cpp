#include "app/services/ConfigurationManager.h"

namespace lumigra {

ConfigurationManager& ConfigurationManager::shared() {
    static ConfigurationManager manager;
    return manager;
}

std::optional<AppConfiguration> ConfigurationManager::configuration() const {
    std::lock_guard lock(mutex_);
    return configuration_;
}

void ConfigurationManager::setConfiguration(std::optional<AppConfiguration> configuration) {
    std::lock_guard lock(mutex_);
    configuration_ = std::move(configuration);
}

void ConfigurationManager::loadIfAbsent(RemoteDocumentSource& source, std::chrono::milliseconds timeout) {
    if (configuration()) return;
    auto read = readRemoteConfiguration(source, timeout);
    std::lock_guard lock(mutex_);
    if (!configuration_) configuration_ = std::move(read);
}

std::optional<AppConfiguration> ConfigurationManager::readRemoteConfiguration(RemoteDocumentSource& source,
                                                                              std::chrono::milliseconds timeout) {
    auto document = source.readDocument(kCollection, kDocument, timeout);
    if (!document) return std::nullopt;
    return AppConfiguration::decode(*document);
}

}  // namespace lumigra
