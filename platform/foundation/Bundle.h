#pragma once

// A bundle: a folder of resources. The main bundle is the app's resource root:
// $LUMIGRA_RESOURCES, else "resources" beside the executable (or one level up), else the
// folder compiled in at build time. Localisation folders "<lang>.lproj" hold strings
// tables ("Localizable.strings" by default) and localised resources; each is a bundle
// of its own too.
//
// Text lookup in the main bundle uses the preferred localisation (the best match of the
// user's preferred languages among the bundle's localisations). A key missing from that
// table, or a language without a table, falls back to the development language ("en"),
// never to an empty text.

#include "platform/foundation/StringsTable.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::platform {

class Bundle {
public:
    static constexpr const char* kDevelopmentLocalization = "en";
    static constexpr const char* kDefaultTable = "Localizable";

    static Bundle& main();
    // Points the main bundle at another folder (tests); empty goes back to the lookup.
    static void setMainResourceRoot(const std::string& path);

    // The bundle of a folder, or nullptr when it is not a folder.
    static std::shared_ptr<Bundle> atPath(const std::string& path);

    explicit Bundle(std::string path);

    const std::string& path() const { return path_; }

    // The path of "<name>.<type>" in the subdirectory, looked for in the bundle, then in
    // its preferred localisation folder, then in the development one. `type` may be empty
    // when `name` has its extension.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type,
                                               const std::string& subdirectory = {}) const;
    // A property list resource, nullopt when missing or unreadable.
    std::optional<Value> propertyListForResource(const std::string& name, const std::string& type = "plist") const;

    // The text for the key in the table: this bundle's preferred localisation, then the
    // development localisation; else `value` when not empty, else the key itself.
    std::string localizedString(const std::string& key, const std::string& value = {},
                                const std::string& table = kDefaultTable) const;
    // The entry only when the table has it.
    std::optional<std::string> lookup(const std::string& key, const std::string& table = kDefaultTable) const;

    // Language codes of the "<lang>.lproj" folders (sorted).
    std::vector<std::string> localizations() const;
    // The localisation used for lookups: the best match of preferredLanguages().
    std::string preferredLocalization() const;

    // "Info.plist" of the bundle (CFBundleVersion and friends); empty when absent.
    Dictionary infoDictionary() const;

    // The user's languages, most wanted first, as language tags ("fr-FR"): from
    // LANGUAGE, LC_ALL, LC_MESSAGES, LANG; tests can set them.
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::optional<std::vector<std::string>> languages);

    // The best localisation among `available` for the languages (nullopt when none fits).
    static std::optional<std::string> bestLocalization(const std::vector<std::string>& available,
                                                       const std::vector<std::string>& languages);

private:
    const StringsTable* table(const std::string& folder, const std::string& name) const;

    std::string path_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::optional<StringsTable>> tables_;  // "<folder>/<name>"
};

}  // namespace lumigra::platform
