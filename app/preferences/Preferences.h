#pragma once

// User settings. A Preference's definition (type, texts, default, where it is offered)
// comes from the built-in property lists; its current value lives in the standard user
// defaults under formattedKey(identifier). Each identifier has one shared Preference for
// the life of the process; readers that follow changes observe its value.
//
// Sections (Preferences) group the preferences as the preferences screens show them:
// the info list ("Preferences~basics", "Preferences~icloud", "Preferences~contextual"),
// the stylus list ("Preferences~stylus") and the smoothing list ("Preferences~smoothing").

#include "platform/foundation/Observable.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class Preference {
public:
    static std::shared_ptr<Preference> preferenceWithPropertyList(const platform::Dictionary& list);
    // Every preference of the info, stylus and smoothing lists, in that order.
    static const std::vector<std::shared_ptr<Preference>>& allPreferences();
    // The first preference whose identifier matches the LIKE pattern (`*`, `?`), or nullptr.
    static std::shared_ptr<Preference> preferenceWithIdentifier(const std::string& pattern);

    const std::optional<std::string>& identifier() const { return identifier_; }
    const std::optional<std::string>& type() const { return type_; }
    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& subtitle() const { return subtitle_; }
    const platform::Value& defaultValue() const { return defaultValue_; }
    bool isIPhone() const { return isIPhone_; }
    bool isDisableable() const { return isDisableable_; }
    const std::optional<std::string>& parentIdentifier() const { return parent_; }
    const std::optional<std::string>& lessThanIdentifier() const { return lessThan_; }
    const std::optional<std::string>& greaterThanIdentifier() const { return greaterThan_; }
    // A slider's range ("minimum" and "maximum" of the list; 0 and 1 when absent).
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

    bool isSet() const { return isSet_; }
    platform::Value value() const { return value_.get(); }
    // Stores the value, marks the preference set and writes it to the user defaults;
    // observers are told even when the value is unchanged.
    void setValue(const platform::Value& value);
    [[nodiscard]] platform::Observation observeValue(unsigned options,
                                                     std::function<void(const platform::Change<platform::Value>&)> callback);

    std::string formattedIdentifier() const;
    std::string description() const;

private:
    std::optional<std::string> identifier_, type_, title_, subtitle_, parent_, lessThan_, greaterThan_;
    platform::Value defaultValue_;
    bool isIPhone_ = true, isDisableable_ = true;
    double minimum_ = 0, maximum_ = 1;
    std::atomic<bool> isSet_{false};
    platform::Observable<platform::Value> value_;
};

class Preferences {
public:
    static const std::vector<Preferences>& infoPreferences();
    static const std::vector<Preferences>& stylusPreferences();
    static const std::vector<Preferences>& smoothingPreferences();
    static Preferences preferencesWithPropertyList(const platform::Dictionary& list);

    // A copy shares the items list object.
    std::shared_ptr<std::vector<std::shared_ptr<Preference>>> items = std::make_shared<std::vector<std::shared_ptr<Preference>>>();
    std::optional<std::string> title;
    std::optional<std::string> comment;
    bool isIPhone = true;
    bool isBasic = true;
    bool separator = true;

    std::string description() const;

    // Builds the lists again on next use (tests with their own defaults or resources).
    static void reloadForTesting();
};

}  // namespace lumigra
