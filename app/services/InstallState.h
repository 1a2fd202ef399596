#pragma once

// Whether this start-up follows a fresh install, a reinstall (the identity survived in
// the keychain, the app's own settings did not) or an ordinary earlier start.

#include <optional>
#include <string>

namespace lumigra {

enum class InstallState { firstInstall, reinstall, installed };

inline std::string rawValue(InstallState state) {
    switch (state) {
    case InstallState::firstInstall: return "firstInstall";
    case InstallState::reinstall: return "reinstall";
    case InstallState::installed: return "installed";
    }
    return {};
}

inline std::optional<InstallState> installStateFromRawValue(const std::string& raw) {
    for (auto state : {InstallState::firstInstall, InstallState::reinstall, InstallState::installed})
        if (rawValue(state) == raw) return state;
    return std::nullopt;
}

// What the analytics start-up found: the install state and the public address, if any.
struct InstallInfo {
    InstallState installState = InstallState::installed;
    std::optional<std::string> ip;
};

}  // namespace lumigra
