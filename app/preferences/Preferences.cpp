/*
 * Reads sections of preferences from property lists, joins each item to its stored value and keeps
 * the result for the whole process. The three section lists and the flat list of all preferences
 * are filled on first use, behind one mutex. The flat list holds the same Preference objects as
 * the sections, so a value set after a search by identifier also shows in the section lists.
 * Changes go to the observable value first and then to the user defaults.
 */
#include "app/preferences/Preferences.h"

#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LikePattern.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdio>
#include <utility>
#include <mutex>

namespace lumigra {

using platform::Dictionary;
using platform::Value;

namespace {

// A key that is missing and one that holds something other than a string both give nullopt.
std::optional<std::string> preferenceText(const Dictionary& list, const char* key) {
    auto it = list.find(key);
    if (it == list.end() || !it->second.isString()) return std::nullopt;
    return *it->second.asString();
}

// `absent` is the answer only when the key is missing; a value that is there is read as a boolean
// whatever its type.
bool flag(const Dictionary& list, const char* key, bool absent) {
    auto it = list.find(key);
    return it == list.end() ? absent : it->second.boolValue();
}

std::string orNull(const std::optional<std::string>& s) { return s ? *s : "(null)"; }
const char* yesNo(bool b) { return b ? "YES" : "NO"; }

std::string address(const void* p) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", p);
    return buffer;
}

// An empty optional means not loaded yet, which differs from a list that was loaded and came out
// empty. The mutex guards all four.
struct Lists {
    std::mutex mutex;
    std::optional<std::vector<Preferences>> info, stylus, smoothing;
    std::optional<std::vector<std::shared_ptr<Preference>>> all;
};
Lists& lists() {
    static Lists l;
    return l;
}

std::vector<Preferences> load(std::initializer_list<const char*> files) {
    std::vector<Preferences> sections;
    for (const char* file : files) {
        auto list = platform::Bundle::main().propertyListForResource(file, "plist");
        if (!list || !list->isArray()) {
            platform::logWarning(std::string("The preference list ") + file + " is missing or is not a list");
            // One bad file doesn't stop the rest: without "Preferences~icloud" the info list still
            // gets its basic and contextual sections. The shorter list is cached like a full one,
            // so the file isn't looked for again.
            continue;
        }
        for (const Value& entry : *list->asArray())
            if (auto dict = entry.asDictionary()) sections.push_back(Preferences::preferencesWithPropertyList(*dict));
    }
    return sections;
}

// The member pointer chooses which list to fill, so the three share this code. Loading runs under
// the lock, which is not recursive, so nothing called from load may ask for a cached list. The
// reference stays valid after unlocking because a filled list is left alone until
// reloadForTesting.
const std::vector<Preferences>& cached(std::optional<std::vector<Preferences>> Lists::*member,
                                       std::initializer_list<const char*> files) {
    std::lock_guard lock(lists().mutex);
    auto& slot = lists().*member;
    if (!slot) slot = load(files);
    return *slot;
}

}  // namespace

std::shared_ptr<Preference> Preference::preferenceWithPropertyList(const Dictionary& list) {
    auto p = std::make_shared<Preference>();
    p->identifier_ = preferenceText(list, "identifier");
    p->type_ = preferenceText(list, "type");
    p->title_ = preferenceText(list, "title");
    p->subtitle_ = preferenceText(list, "subtitle");
    if (auto it = list.find("default"); it != list.end()) p->defaultValue_ = it->second;
    p->isIPhone_ = flag(list, "iphone", true);
    p->isDisableable_ = flag(list, "disableable", true);
    p->parent_ = preferenceText(list, "parent");
    p->lessThan_ = preferenceText(list, "lessThan");
    p->greaterThan_ = preferenceText(list, "greaterThan");
    if (auto it = list.find("minimum"); it != list.end() && it->second.isNumber()) p->minimum_ = it->second.doubleValue();
    if (auto it = list.find("maximum"); it != list.end() && it->second.isNumber()) p->maximum_ = it->second.doubleValue();
    // Limits given the wrong way round are exchanged: minimum 10 and maximum 2 become 2 and 10.
    if (p->maximum_ < p->minimum_) std::swap(p->minimum_, p->maximum_);
    // The stored value wins; the list's default stands in until something is stored.
    std::optional<Value> stored;
    // Without an identifier there is no key to look under, so such a preference starts from its
    // default.
    if (p->identifier_) stored = platform::UserDefaults::standard().objectForKey(p->formattedIdentifier());
    // Records that a value was stored, even one equal to the default, which value_ alone could not
    // tell.
    p->isSet_ = stored.has_value();
    p->value_.set(stored ? *stored : p->defaultValue_);
    return p;
}

const std::vector<std::shared_ptr<Preference>>& Preference::allPreferences() {
    // Build the section lists first: they take the same lock.
    const auto& info = Preferences::infoPreferences();
    const auto& stylus = Preferences::stylusPreferences();
    const auto& smoothing = Preferences::smoothingPreferences();
    std::lock_guard lock(lists().mutex);
    auto& all = lists().all;
    if (!all) {
        // The order is info, stylus, smoothing, and within each the order of the files.
        // preferenceWithIdentifier depends on it when several items match.
        all.emplace();
        for (const auto* sections : {&info, &stylus, &smoothing})
            for (const auto& section : *sections)
                for (const auto& item : *section.items) all->push_back(item);
    }
    return *all;
}

// The argument is a pattern, not just a name, and the first match in list order wins. Callers must
// be ready for nullptr, as LocalizationManager is.
std::shared_ptr<Preference> Preference::preferenceWithIdentifier(const std::string& pattern) {
    for (const auto& p : allPreferences())
        if (p->identifier_ && platform::matchesLikePattern(pattern, *p->identifier_)) return p;
    return nullptr;
}

void Preference::setValue(const Value& value) {
    // The value in memory changes before isSet_ and the stored copy, so whatever this call sets
    // off still finds the old ones. A preference without an identifier lives in memory only.
    value_.set(value);
    isSet_ = true;
    if (identifier_) platform::UserDefaults::standard().setObject(formattedIdentifier(), value);
}

platform::Observation Preference::observeValue(unsigned options,
                                               std::function<void(const platform::Change<Value>&)> callback) {
    return value_.observe(options, std::move(callback));
}

// Loading and setValue both use this key; if they differed, a saved value would not be found at
// the next start. Both check for an identifier first, so the empty fallback never reaches the
// store from them.
std::string Preference::formattedIdentifier() const { return formattedKey(identifier_.value_or("")); }

std::string Preference::description() const {
    return "<Preference " + address(this) + ", identifier=" + orNull(identifier_) + ", title=" + orNull(title_) +
           ", type=" + orNull(type_) + ", defaultValue=" + defaultValue_.description() + ", iphone=" + yesNo(isIPhone_) + ">";
}

const std::vector<Preferences>& Preferences::infoPreferences() {
    // The files' order here is the order of the sections in the result.
    return cached(&Lists::info, {"Preferences~basics", "Preferences~icloud", "Preferences~contextual"});
}

const std::vector<Preferences>& Preferences::stylusPreferences() {
    return cached(&Lists::stylus, {"Preferences~stylus"});
}

const std::vector<Preferences>& Preferences::smoothingPreferences() {
    return cached(&Lists::smoothing, {"Preferences~smoothing"});
}

// Entries of "items" that are not dictionaries are skipped, and the others keep their order. The
// three flags count as true when the list doesn't mention them.
Preferences Preferences::preferencesWithPropertyList(const Dictionary& list) {
    Preferences section;
    if (auto it = list.find("items"); it != list.end() && it->second.isArray())
        for (const Value& item : *it->second.asArray())
            if (auto dict = item.asDictionary()) section.items->push_back(Preference::preferenceWithPropertyList(*dict));
    section.title = preferenceText(list, "title");
    section.comment = preferenceText(list, "comment");
    section.isIPhone = flag(list, "iphone", true);
    section.isBasic = flag(list, "basic", true);
    section.separator = flag(list, "separator", true);
    return section;
}

std::string Preferences::description() const {
    std::string items = "(";
    // The separator goes before each item but the first, giving "(a, b)" for two items and "()"
    // for none.
    for (std::size_t i = 0; i < this->items->size(); ++i) items += (i ? ", " : "") + (*this->items)[i]->description();
    items += ")";
    return "<Preferences " + address(this) + ", basic=" + yesNo(isBasic) + ", title=" + orNull(title) +
           ", iphone=" + yesNo(isIPhone) + ", items=" + items + ">";
}

// All four go together, because the flat list shares its objects with the sections and would
// otherwise keep old ones beside newly loaded ones. References to the lists taken earlier must not
// be used after this; a Preference still held by shared pointer lives on, but the new lists don't
// contain it.
void Preferences::reloadForTesting() {
    std::lock_guard lock(lists().mutex);
    lists().info.reset();
    lists().stylus.reset();
    lists().smoothing.reset();
    lists().all.reset();
}

}  // namespace lumigra
