/*
 * Keeps the current stylus in memory under a mutex, while the preferred stylus and the finger
 * action live in the preferences. Pencil notifications enter through the two observers made in the
 * constructor, so nothing is noticed before the first call of sharedManager(). Making a stylus
 * current also stores it as the preferred one, then posts the change.
 */
#include "app/stylus/StylusesManager.h"

#include "app/preferences/Preferences.h"
#include "platform/view/core/PencilWatch.h"

#include <algorithm>

namespace lumigra {

namespace {
// An unknown identifier gives a default value, which is why the readers below check isString()
// before they use it.
platform::Value preference(const char* identifier) {
    auto found = Preference::preferenceWithIdentifier(identifier);
    return found ? found->value() : platform::Value();
}
void setPreference(const char* identifier, const platform::Value& value) {
    if (auto found = Preference::preferenceWithIdentifier(identifier)) found->setValue(value);
}
}  // namespace

StylusesManager& StylusesManager::sharedManager() {
    static StylusesManager manager;
    return manager;
}

StylusesManager::StylusesManager() {
    auto& center = platform::NotificationCenter::defaultCenter();
    connected_ = center.addObserver(platform::PencilWatch::kDidConnectPencilNotification, nullptr,
                                    [this](const platform::Notification&) { applicationDidConnectPencil(); });
    hovering_ = center.addObserver(platform::PencilWatch::kDidRecognizeHoveringPencilNotification, nullptr,
                                   [this](const platform::Notification&) { applicationDidRecognizeHoveringPencil(); });
}

const std::vector<std::string>& StylusesManager::supportedStylusIdentifiers() {
    static const std::vector<std::string> identifiers{"apple", "wacom", "adonit"};
    return identifiers;
}

const std::vector<std::string>& StylusesManager::fingerActions() {
    static const std::vector<std::string> actions{"Nothing", "Tool without pressure", "Eraser"};
    return actions;
}

std::optional<std::string> StylusesManager::currentStylusIdentifier() const {
    std::lock_guard lock(mutex_);
    return current_;
}

// The mutex guards only the comparison and the assignment. It is released before the preference is
// written and the change posted, because it is not recursive: an observer called from post() that
// asked for currentStylusIdentifier() would otherwise lock up. Setting the same identifier again
// ends early, with no post.
void StylusesManager::setCurrentStylusIdentifier(std::optional<std::string> identifier) {
    {
        std::lock_guard lock(mutex_);
        if (identifier == current_) return;
        current_ = identifier;
    }
    // Clearing the current stylus leaves the stored preference as it was, and the notification
    // then carries no identifier.
    if (identifier) {
        setPreferredStylusIdentifier(*identifier);
        platform::NotificationCenter::defaultCenter().post(kStylusDidChange, this, {{kStylusIdentifierKey, *identifier}});
    } else {
        platform::NotificationCenter::defaultCenter().post(kStylusDidChange, this);
    }
}

std::optional<std::string> StylusesManager::preferredStylusIdentifier() const {
    const auto value = preference("stylus-preferred");
    const auto& supported = supportedStylusIdentifiers();
    // The stored text is checked against the supported list, so a value such as "other" reads as
    // no preference.
    if (!value.isString() || std::find(supported.begin(), supported.end(), *value.asString()) == supported.end())
        return std::nullopt;
    return *value.asString();
}

void StylusesManager::setPreferredStylusIdentifier(const std::string& identifier) {
    setPreference("stylus-preferred", platform::Value(identifier));
}

std::string StylusesManager::currentFingerAction() const {
    const auto value = preference("stylus-finger-action");
    return value.isString() ? *value.asString() : std::string();
}

void StylusesManager::setCurrentFingerAction(const std::string& action) {
    // A missing or non-text preference reads as an empty string here, so setting an empty action
    // over it posts nothing.
    if (action == currentFingerAction()) return;
    setPreference("stylus-finger-action", platform::Value(action));
    platform::NotificationCenter::defaultCenter().post(kFingerActionDidChange, this, {{kFingerActionKey, action}});
}

void StylusesManager::applicationDidConnectPencil() { setCurrentStylusIdentifier(std::string("apple")); }

void StylusesManager::applicationDidRecognizeHoveringPencil() {
    setPreference("stylus-cursor-pressure", platform::Value(0));
}

void StylusesManager::resetForTesting() {
    std::lock_guard lock(mutex_);
    current_.reset();
}

}  // namespace lumigra
