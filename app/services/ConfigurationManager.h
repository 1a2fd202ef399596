#pragma once

// Keeps the app's remote configuration, read once per launch by the analytics start-up:
// absent until then, and a configuration once present stays for the process.

#include "app/services/AppConfiguration.h"
#include "app/services/RemoteDocumentSource.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace lumigra {

class ConfigurationManager {
public:
    static constexpr const char* kCollection = "AppConfig";
    static constexpr const char* kDocument = "v-34-VWvct";
    static constexpr std::chrono::milliseconds kTimeout{5000};

    static ConfigurationManager& shared();

    std::optional<AppConfiguration> configuration() const;
    void setConfiguration(std::optional<AppConfiguration> configuration);
    // Reads the document when no configuration is present yet (a present one stays).
    void loadIfAbsent(RemoteDocumentSource& source, std::chrono::milliseconds timeout = kTimeout);

    // The document decoded, or nullopt (missing, unreadable, late or of the wrong types).
    static std::optional<AppConfiguration> readRemoteConfiguration(RemoteDocumentSource& source,
                                                                   std::chrono::milliseconds timeout = kTimeout);

private:
    mutable std::mutex mutex_;
    std::optional<AppConfiguration> configuration_;
};

}  // namespace lumigra
