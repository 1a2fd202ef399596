/*
 * Finds the text for a key in the strings table of the chosen language. Each lookup reads the
 * "language" preference, picks a bundle for it and asks that bundle, so nothing has to be
 * refreshed after a change. Bundles and the two maps of language names are made once and kept for
 * the life of the process. Toolkit texts take this path only after install has run.
 */
#include "app/language/LocalizationManager.h"

#include "app/preferences/Preferences.h"
#include "ui/foundation/LanguageChange.h"
#include "ui/foundation/Localization.h"

#include <mutex>

namespace lumigra {

using platform::Bundle;

namespace {
std::shared_ptr<const Bundle> mainBundle() {
    // Bundle::main() lives for the process; hand it out without ownership.
    return std::shared_ptr<const Bundle>(&Bundle::main(), [](const Bundle*) {});
}

// With no bundle the key itself is the text, so a missing table shows a key instead of an empty
// label.
std::string lookup(const std::shared_ptr<const Bundle>& bundle, const std::string& key) {
    return bundle ? bundle->localizedString(key) : key;
}
}  // namespace

// Only languages whose tables translate every text of the app are offered: a half
// translated screen is harder to use than an English one.
std::vector<std::string> LocalizationManager::languages() { return {kDeviceLanguage, "en", "fr"}; }

std::string LocalizationManager::language() {
    auto preference = Preference::preferenceWithIdentifier("language");
    if (!preference) return kDeviceLanguage;
    auto value = preference->value();
    // A value that is not a string, or is empty, counts as the device's language.
    return value.isString() && !value.asString()->empty() ? *value.asString() : kDeviceLanguage;
}

void LocalizationManager::setLanguage(const std::string& language) {
    auto preference = Preference::preferenceWithIdentifier("language");
    if (!preference) return;
    // The old language has to be read before the new one is stored, or the two would always match
    // and no screen would hear of the change. Choosing "<<device>>" when nothing is stored saves
    // it but posts nothing.
    const bool changed = LocalizationManager::language() != language;
    preference->setValue(language);
    // Screens already built set their fixed texts again.
    if (changed) postLanguageChange();
}

std::shared_ptr<const Bundle> LocalizationManager::bundleForLanguage(const std::string& language) {
    if (language == kDeviceLanguage) return mainBundle();
    // Bundles keep their parsed tables, so each one is made once.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Bundle>> bundles;
    auto path = Bundle::main().pathForResource(language, "lproj");
    if (!path) return nullptr;
    std::lock_guard lock(mutex);
    // The reference points into the shared map, so the lock is held until the pointer has been
    // copied out. An entry that is still null is tried again at the next call.
    auto& bundle = bundles[*path];
    if (!bundle) bundle = Bundle::atPath(*path);
    return bundle;
}

// Tries the chosen language, then the development language, then the main bundle, so the result is
// never null.
std::shared_ptr<const Bundle> LocalizationManager::localizedBundle() {
    if (auto bundle = bundleForLanguage(language())) return bundle;
    if (auto base = bundleForLanguage(Bundle::kDevelopmentLocalization)) return base;
    return mainBundle();
}

std::string LocalizationManager::localizedStringForKey(const std::optional<std::string>& key) {
    if (!key) return "";
    return lookup(localizedBundle(), *key);
}

// Each language is named from its own bundle, not from the current one, so a reader can find their
// language whatever is chosen now.
std::string LocalizationManager::displayNameForLanguage(const std::string& language) {
    if (language == kDeviceLanguage) return lookup(mainBundle(), "Default");
    return lookup(bundleForLanguage(language), "LanguageDisplayName");
}

std::string LocalizationManager::shortDisplayNameForLanguage(const std::string& language) {
    if (language == kDeviceLanguage) return lookup(mainBundle(), "DEF");
    return lookup(bundleForLanguage(language), "DEF");
}

// The names don't depend on the chosen language, so one map, built at the first call, stays right
// after setLanguage.
const std::map<std::string, std::string>& LocalizationManager::languageDisplayNames() {
    static const auto names = [] {
        std::map<std::string, std::string> m;
        for (const auto& l : languages()) m[l] = displayNameForLanguage(l);
        return m;
    }();
    return names;
}

const std::map<std::string, std::string>& LocalizationManager::languageShortDisplayNames() {
    static const auto names = [] {
        std::map<std::string, std::string> m;
        for (const auto& l : languages()) m[l] = shortDisplayNameForLanguage(l);
        return m;
    }();
    return names;
}

std::string LocalizationManager::languageDisplayName() {
    const auto& names = languageDisplayNames();
    auto it = names.find(language());
    // A stored language outside languages() has no entry and is shown by its code: "de" gives
    // "de".
    return it == names.end() ? language() : it->second;
}

std::string LocalizationManager::languageShortDisplayName() {
    const auto& names = languageShortDisplayNames();
    auto it = names.find(language());
    return it == names.end() ? language() : it->second;
}

void LocalizationManager::install() {
    // The provider captures nothing and asks afresh for each key, so one call to install is
    // enough.
    setLocalizedStringProvider([](const std::string& key) { return localizedStringForKey(key); });
}

}  // namespace lumigra
