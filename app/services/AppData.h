#pragma once

// Where the analytics identity is kept: a marker in a settings suite of the app's own
// (removed with the app's settings) and the identity and counters in the keychain (which
// outlives them), both named by the app's identifier followed by ".KXAnalytics".

#include "app/services/Keychain.h"
#include "platform/foundation/UserDefaults.h"

#include <memory>
#include <string>

namespace lumigra {

class AppData {
public:
    static constexpr const char* kSuffix = ".KXAnalytics";

    // The suite and keychain of the app's identifier; `settingsFolder` and `keychainFolder`
    // place them elsewhere (tests).
    explicit AppData(const std::string& settingsFolder = {}, const std::string& keychainFolder = {});

    static std::string serviceName();
    platform::UserDefaults& defaults() { return *defaults_; }
    Keychain& keychain() { return *keychain_; }

    // Removes the package's own suite and every keychain item. The app's standard
    // settings (the bare identifier's domain) are never touched.
    void resetAppData();

private:
    std::unique_ptr<platform::UserDefaults> defaults_;
    std::unique_ptr<Keychain> keychain_;
};

}  // namespace lumigra
