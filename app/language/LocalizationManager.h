#pragma once

// The app's language: the "language" preference ("<<device>>" for the device's own)
// chooses the strings table every text is looked up in, at each lookup, so a change
// shows without restarting. A language without a table of its own falls back to the
// base (English) table. Setting another language posts kLanguageDidChangeNotification
// (ui/foundation/LanguageChange.h) for the texts screens set when they were built.

#include "platform/foundation/Bundle.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class LocalizationManager {
public:
    static constexpr const char* kDeviceLanguage = "<<device>>";

    static std::vector<std::string> languages();  // "<<device>>", "en", "fr"
    static std::string language();
    static void setLanguage(const std::string& language);

    // The main bundle for "<<device>>", else the "<code>.lproj" bundle (nullptr when missing).
    static std::shared_ptr<const platform::Bundle> bundleForLanguage(const std::string& language);
    // The bundle of the current language, or the base one when that language has none.
    static std::shared_ptr<const platform::Bundle> localizedBundle();
    // "" for no key; the key itself when the table has no text for it.
    static std::string localizedStringForKey(const std::optional<std::string>& key);

    static std::string displayNameForLanguage(const std::string& language);
    static std::string shortDisplayNameForLanguage(const std::string& language);
    static const std::map<std::string, std::string>& languageDisplayNames();
    static const std::map<std::string, std::string>& languageShortDisplayNames();
    static std::string languageDisplayName();
    static std::string languageShortDisplayName();

    // Makes every toolkit text lookup (localizedValue) go through this manager.
    static void install();
};

}  // namespace lumigra
