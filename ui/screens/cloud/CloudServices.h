#pragma once

// What the toolkit's cloud entry needs of the cloud and library layers: whether the
// cloud documents folder can be reached, retrying that, the boolean preferences, the
// settings screen bound to one of them, and the move of the library into the cloud.
// The owners install these at launch; until then the cloud reads as unavailable.

#include <functional>
#include <memory>
#include <string>

namespace lumigra::platform {
class ViewController;
}

namespace lumigra {

struct CloudServices {
    // The cloud documents folder differs from the local one.
    std::function<bool()> isICloudAvailable;
    // Tries to reach the cloud container again (may block: called off the main queue);
    // true when it now can.
    std::function<bool(bool establishAccess)> checkICloudAvailability;
    std::function<bool(const std::string& preference)> preferenceValue;
    std::function<void(const std::string& preference, bool value)> setPreferenceValue;
    // The settings screen of one preference, ready to present; `completion` hears whether
    // the preference ended up on each time the screen goes away.
    std::function<std::shared_ptr<platform::ViewController>(const std::string& preference,
                                                            std::function<void(bool enabled)> completion)>
        makeSettingsScreen;
    // Saves every open document, then makes the screen that moves the local drawings
    // into the cloud the window's root screen.
    std::function<void()> prepareRootViewController;
    // Shows the user's files in the desktop's file manager.
    std::function<void()> openFilesApplication;

    static CloudServices& shared();
};

}  // namespace lumigra
