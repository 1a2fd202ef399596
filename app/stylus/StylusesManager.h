#pragma once

// Which stylus is in use, which one the user prefers, and what a finger (on the desktop:
// the mouse) does while a stylus draws. The first pen the windows see makes the pressure
// pen current; the first hovering pen turns the cursor's pressure off. Changes are
// announced through the default notification centre.

#include "platform/foundation/NotificationCenter.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class StylusesManager {
public:
    static constexpr const char* kStylusDidChange = "StylusesManagerStylusDidChange";
    static constexpr const char* kFingerActionDidChange = "StylusesManagerFingerActionDidChange";
    static constexpr const char* kStylusIdentifierKey = "kStylusIdentifier";
    static constexpr const char* kFingerActionKey = "kFingerAction";

    static StylusesManager& sharedManager();
    static const std::vector<std::string>& supportedStylusIdentifiers();
    static const std::vector<std::string>& fingerActions();

    std::optional<std::string> currentStylusIdentifier() const;
    void setCurrentStylusIdentifier(std::optional<std::string> identifier);
    // The preference's value when it names a supported stylus.
    std::optional<std::string> preferredStylusIdentifier() const;
    void setPreferredStylusIdentifier(const std::string& identifier);
    std::string currentFingerAction() const;
    void setCurrentFingerAction(const std::string& action);

    // Tests: no current stylus, as at launch.
    void resetForTesting();

private:
    StylusesManager();
    void applicationDidConnectPencil();
    void applicationDidRecognizeHoveringPencil();

    mutable std::mutex mutex_;
    std::optional<std::string> current_;
    platform::NotificationObserver connected_, hovering_;
};

}  // namespace lumigra
