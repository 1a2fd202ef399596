/*
 * Checks how preferences are defined, looked up, stored and shown in the chosen language.
 * Definitions come from property lists in the main resource root, while values set by the user go
 * to the user defaults under a prefixed key and win over the default from the list. Several tests
 * swap the resource root or the device languages before their lookups, since the result depends on
 * what is in place at that moment. The language test goes the same way from a stored choice to a
 * text table, with fallbacks when a table or a text is absent.
 */
#include "app/language/LocalizationManager.h"
#include "app/preferences/Preferences.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/PropertyListFile.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppTest.h"
#include "ui/foundation/Localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace lumigra;
using platform::Value;

namespace {
struct PreferencesTest : lumigra::testing::AppTest {};
}  // namespace

TEST_F(PreferencesTest, BuiltInListsDefineEveryIdentifierWithItsDefault) {
    const char* identifiers[] = {
        "backup", "language", "app-icon", "button-background", "undo-redo", "undo-redo-tap", "color-mixer",
        "zen-buttons-on-right", "skeuomorphic-design", "color-per-tool", "eyedropper", "rotation", "straight-lines",
        "ruler-45-degree", "play-audio", "sound-volume", "stylus-preferred", "stylus-finger-action",
        "stylus-enable-pressure", "stylus-enable-cursor", "stylus-cursor-pressure", "stylus-minimum-pressure",
        "stylus-maximum-pressure", "stylus-firmness", "icloud-sync", "icloud-share-folders", "zen-mode",
        "line-smoothing", "line-smoothing-time-constant", "line-autocomplete"};
    for (const char* id : identifiers) {
        // An identifier without a definition gives a null pointer, hence the ASSERT before it is
        // used.
        auto p = Preference::preferenceWithIdentifier(id);
        ASSERT_TRUE(p) << id;
        EXPECT_FALSE(p->isSet()) << id;
        // The app icon is the one entry here that may have no default.
        EXPECT_FALSE(p->defaultValue().isNull() && std::string(id) != "app-icon") << id;
        EXPECT_EQ(p->value(), p->defaultValue()) << id;
    }
    EXPECT_EQ(Preference::preferenceWithIdentifier("language")->value(), Value("<<device>>"));
    EXPECT_TRUE(Preference::preferenceWithIdentifier("play-audio")->value().boolValue());
    EXPECT_DOUBLE_EQ(Preference::preferenceWithIdentifier("stylus-maximum-pressure")->value().doubleValue(), 1.0);
    EXPECT_FALSE(Preference::preferenceWithIdentifier("icloud-sync")->isDisableable());
    EXPECT_EQ(*Preference::preferenceWithIdentifier("stylus-minimum-pressure")->lessThanIdentifier(), "stylus-maximum-pressure");
    // One shared object per identifier; sections in file order.
    EXPECT_EQ(Preference::preferenceWithIdentifier("backup"), Preference::preferenceWithIdentifier("backup"));
    EXPECT_EQ(*Preferences::infoPreferences().front().title, "General");
    EXPECT_EQ(*Preferences::stylusPreferences().front().items->front()->identifier(), "stylus-preferred");
    auto copy = Preferences::infoPreferences().front();
    EXPECT_EQ(copy.items, Preferences::infoPreferences().front().items);
    // Matched only as far as the start of the address, which changes from run to run.
    EXPECT_NE(copy.description().find("basic=YES, title=General, iphone=YES, items=(<Preference 0x"), std::string::npos);
}

TEST_F(PreferencesTest, LikeLookupAndUnknownIdentifiers) {
    // An identifier may be a pattern: * stands for any run of characters and ? for a single one.
    // Eight of the identifiers listed in the test above fit this pattern, and the lookup returns
    // just one.
    EXPECT_EQ(*Preference::preferenceWithIdentifier("stylus-*")->identifier(), "stylus-preferred");  // first in list order
    EXPECT_EQ(*Preference::preferenceWithIdentifier("zen-mod?")->identifier(), "zen-mode");
    EXPECT_EQ(Preference::preferenceWithIdentifier("Zen-mode"), nullptr);  // case-sensitive
    EXPECT_EQ(Preference::preferenceWithIdentifier("no-such"), nullptr);
}

TEST_F(PreferencesTest, WritingStoresUnderTheFormattedKeyAndAlwaysNotifies) {
    auto p = Preference::preferenceWithIdentifier("play-audio");
    std::vector<Value> seen;
    // Collects every announced value in order, so a skipped or doubled notification shows up in
    // the comparison below.
    auto o = p->observeValue(platform::ObserveNew, [&](const auto& c) { seen.push_back(*c.newValue); });
    p->setValue(true);  // the same as the default
    // isSet tells whether a value was stored, not whether it differs from the default: true is
    // already the default here.
    EXPECT_TRUE(p->isSet());
    p->setValue(false);
    EXPECT_EQ(seen, (std::vector<Value>{true, false}));
    EXPECT_EQ(p->formattedIdentifier(), "com.nimbrel.lumigra:play-audio");
    // A second defaults object reads the domain for itself, so this shows the write went past the
    // object that made it.
    platform::UserDefaults reread(platform::UserDefaults::kStandardDomain);
    EXPECT_EQ(reread.objectForKey("com.nimbrel.lumigra:play-audio"), Value(false));
    // The helper builds the same kind of key for a name that is not among the preferences listed
    // above.
    EXPECT_EQ(formattedKey("start-message-index"), "com.nimbrel.lumigra:start-message-index");
}

TEST_F(PreferencesTest, AStoredValueSurvivesAChangedDefault) {
    // Stored directly under the prefixed key, as an earlier run of the app would have left it.
    platform::UserDefaults::standard().setObject(formattedKey("sound-volume"), 0.3);
    // A copy of the resources whose list gives another default.
    std::string root = home + "/resources";
    // The list is edited in a copy under the test's home, so the real resources stay as they are.
    // LUMIGRA_RESOURCES must name their folder.
    std::filesystem::copy(std::getenv("LUMIGRA_RESOURCES"), root, std::filesystem::copy_options::recursive);
    auto basics = *platform::readPropertyListFile(root + "/Preferences~basics.plist");
    // Both loops take references, so the new default lands in basics itself; with copies the list
    // would be written back unchanged.
    for (auto& section : *basics.asArray())
        for (auto& item : *(*section.asDictionary())["items"].asArray())
            if (item["identifier"] == Value("sound-volume")) (*item.asDictionary())["default"] = 0.9;
    ASSERT_TRUE(platform::writePropertyListFile(root + "/Preferences~basics.plist", basics));
    // Switched before the lookup, so the preference takes 0.9 from the edited list. Its value is
    // still the stored 0.3, and 0.9 would count only if nothing were stored.
    platform::Bundle::setMainResourceRoot(root);
    auto volume = Preference::preferenceWithIdentifier("sound-volume");
    EXPECT_DOUBLE_EQ(volume->defaultValue().doubleValue(), 0.9);
    EXPECT_DOUBLE_EQ(volume->value().doubleValue(), 0.3);
    EXPECT_TRUE(volume->isSet());
}

TEST_F(PreferencesTest, MissingListsGiveNoPreferences) {
    // This test puts no lists in that folder; the result is an empty set and null lookups, not an
    // error.
    platform::Bundle::setMainResourceRoot(home + "/empty");
    EXPECT_TRUE(Preference::allPreferences().empty());
    EXPECT_EQ(Preference::preferenceWithIdentifier("backup"), nullptr);
}

TEST_F(PreferencesTest, LanguageChoiceIsFollowedAtEveryLookup) {
    LocalizationManager::install();
    // Fixes the device language, so the result does not depend on the machine running the test.
    platform::Bundle::setPreferredLanguages(std::vector<std::string>{"en"});
    EXPECT_EQ(LocalizationManager::language(), "<<device>>");
    EXPECT_EQ(localizedValue("Cancel"), "Cancel");
    // No reload follows: the very next lookup must already use the new language.
    LocalizationManager::setLanguage("fr");
    EXPECT_EQ(localizedValue("Cancel"), "Annuler");
    EXPECT_EQ(localizedValue("No such text"), "No such text");  // missing: the key itself
    EXPECT_EQ(LocalizationManager::localizedStringForKey(std::nullopt), "");
    EXPECT_EQ(LocalizationManager::languageDisplayName(), "Français");

    // A code without a table reads the base table instead of showing keys or nothing.
    LocalizationManager::setLanguage("de");
    EXPECT_EQ(LocalizationManager::bundleForLanguage("de"), nullptr);
    // The key and its base text differ here, which tells the base table apart from the fallback to
    // the key. \"Cancel\" could not show that, as its English text equals its key.
    EXPECT_EQ(localizedValue("apple"), "Apple Pencil");

    LocalizationManager::setLanguage("<<device>>");
    // There is no table for the region, so fr-CA is served by the French one.
    platform::Bundle::setPreferredLanguages(std::vector<std::string>{"fr-CA"});
    EXPECT_EQ(localizedValue("Cancel"), "Annuler");
    EXPECT_EQ(localizedValue("Settings"), "Réglages");
    // A device language the app does not translate in full reads English.
    platform::Bundle::setPreferredLanguages(std::vector<std::string>{"zh-TW"});
    EXPECT_EQ(localizedValue("Cancel"), "Cancel");
    EXPECT_EQ(LocalizationManager::displayNameForLanguage("fr"), "Français");
    EXPECT_EQ(LocalizationManager::shortDisplayNameForLanguage("en"), "EN");
    // The entry that follows the device comes first; de, chosen above without a table, does not
    // join the list.
    EXPECT_EQ(LocalizationManager::languages(), (std::vector<std::string>{"<<device>>", "en", "fr"}));
}
