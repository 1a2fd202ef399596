/*
 * Answers resource and text lookups from a folder on disk. Text goes from localizedString through
 * lookup to table, which parses a strings file once and keeps the result, while pathForResource
 * checks the files on each call. Both routes ask preferredLocalization, which rescans the .lproj
 * folders and matches them against the user's languages. The root and language overrides are
 * process-wide and share one mutex; each bundle guards its table cache with its own.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace lumigra::platform {

namespace fs = std::filesystem;

namespace {

// One lock guards both overrides below. Function-local statics are built on first use, so even
// code running during static initialisation can call in.
std::mutex& globalsMutex() { static std::mutex m; return m; }
std::string& rootOverride() { static std::string r; return r; }
// Nullopt means no override, while an empty list is an override with no languages, which leads
// preferredLocalization to the development language.
std::optional<std::vector<std::string>>& languagesOverride() {
    static std::optional<std::vector<std::string>> l;
    return l;
}

std::string executableFolder() {
    std::error_code ec;
    // On Linux this link names the running binary. If it can't be read, the empty result makes
    // locateResourceRoot skip the folders beside the executable.
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string locateResourceRoot() {
    if (const char* env = std::getenv("LUMIGRA_RESOURCES"); env && *env) return env;
    std::error_code ec;
    std::string exe = executableFolder();
    // The first existing folder wins and is returned in canonical form, so
    // "/opt/app/bin/../resources" becomes "/opt/app/resources". Without the check for an empty exe
    // the first candidate would be "/resources" at the file system root.
    for (const std::string& candidate : {exe + "/resources", exe + "/../resources", exe + "/../share/lumigra/resources"})
        if (!exe.empty() && fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
#ifdef LUMIGRA_DEFAULT_RESOURCES
    return LUMIGRA_DEFAULT_RESOURCES;
#else
    return exe + "/resources";
#endif
}

// "fr_FR.UTF-8" → "fr-FR"; "C" and "POSIX" mean no preference.
std::optional<std::string> tagFromLocale(std::string locale) {
    // Without a "." or "@" the search gives npos and substr keeps the whole text. "de_DE@euro" is
    // cut to "de_DE" and ends as "de-DE".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return std::nullopt;
    std::replace(locale.begin(), locale.end(), '_', '-');
    return locale;
}

std::string lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which UTF-8
    // bytes have where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// The wanted root is worked out on every call, so a changed override or environment variable takes
// effect at the next one. The override is copied in its own scope, which frees globalsMutex before
// the disk is searched.
Bundle& Bundle::main() {
    static std::mutex m;
    static std::shared_ptr<Bundle> bundle;
    static std::string bundleRoot;
    std::lock_guard lock(m);
    std::string wanted;
    {
        std::lock_guard g(globalsMutex());
        wanted = rootOverride();
    }
    if (wanted.empty()) wanted = locateResourceRoot();
    // A new root gets a new Bundle, and with it an empty table cache. The old one moves to the
    // retired list, because callers hold plain references that would otherwise dangle.
    if (!bundle || bundleRoot != wanted) {
        static std::vector<std::shared_ptr<Bundle>> retired;  // references handed out stay valid
        if (bundle) retired.push_back(bundle);
        bundle = std::make_shared<Bundle>(wanted);
        bundleRoot = wanted;
    }
    return *bundle;
}

void Bundle::setMainResourceRoot(const std::string& path) {
    std::lock_guard g(globalsMutex());
    rootOverride() = path;
}

std::shared_ptr<Bundle> Bundle::atPath(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_directory(path, ec)) return nullptr;
    return std::make_shared<Bundle>(path);
}

Bundle::Bundle(std::string path) : path_(std::move(path)) {}

std::vector<std::string> Bundle::localizations() const {
    std::vector<std::string> result;
    std::error_code ec;
    // With the error code, a missing or unreadable folder gives an end iterator instead of an
    // exception, so the result is simply empty.
    for (const auto& entry : fs::directory_iterator(path_, ec)) {
        if (!entry.is_directory(ec) || entry.path().extension() != ".lproj") continue;
        result.push_back(entry.path().stem().string());
    }
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<std::string> Bundle::preferredLanguages() {
    {
        std::lock_guard g(globalsMutex());
        if (languagesOverride()) return *languagesOverride();
    }
    std::vector<std::string> result;
    if (const char* language = std::getenv("LANGUAGE"); language && *language) {
        std::string list = language;
        std::size_t start = 0;
        // The bound is <= because a trailing colon leaves start equal to the size, where substr
        // still gives an empty piece that tagFromLocale drops. With LANGUAGE "fr:de" and LANG
        // "en_US.UTF-8" the result is fr, de, en-US.
        while (start <= list.size()) {
            auto end = list.find(':', start);
            if (auto tag = tagFromLocale(list.substr(start, end - start))) result.push_back(*tag);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    // Only the first variable that is set and not empty counts, even when it is "C" and adds no
    // tag: LC_ALL=C hides LANG.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(variable);
        if (!v || !*v) continue;
        if (auto tag = tagFromLocale(v)) result.push_back(*tag);
        break;
    }
    if (result.empty()) result.push_back(kDevelopmentLocalization);
    return result;
}

void Bundle::setPreferredLanguages(std::optional<std::vector<std::string>> languages) {
    std::lock_guard g(globalsMutex());
    languagesOverride() = std::move(languages);
}

std::optional<std::string> Bundle::bestLocalization(const std::vector<std::string>& available,
                                                    const std::vector<std::string>& languages) {
    // Ignores case but returns the spelling in the available list, since callers build folder
    // names from it and the file system may be case-sensitive.
    auto find = [&](const std::string& wanted) -> std::optional<std::string> {
        for (const auto& a : available)
            if (lower(a) == lower(wanted)) return a;
        return std::nullopt;
    };
    // Each language tries its looser matches before the next language gets a turn. With "en" and
    // "fr" available, the wishes "fr-CA", "en" give "fr": there is no exact "fr-CA", but its base
    // fits.
    for (const auto& language : languages) {
        if (auto exact = find(language)) return exact;
        std::string base = lower(language.substr(0, language.find('-')));
        if (base == "zh") {
            // Traditional script for Taiwan, Hong Kong and Macao, simplified elsewhere.
            std::string l = lower(language);
            bool traditional = l.find("hant") != std::string::npos || l.find("-tw") != std::string::npos ||
                               l.find("-hk") != std::string::npos || l.find("-mo") != std::string::npos;
            // "zh-TW" asks for "zh-Hant" here; if that is not available, the plain "zh" below is
            // still tried.
            if (auto script = find(traditional ? "zh-Hant" : "zh-Hans")) return script;
        }
        if (auto prefix = find(base)) return prefix;
    }
    return std::nullopt;
}

std::string Bundle::preferredLocalization() const {
    auto available = localizations();
    if (auto best = bestLocalization(available, preferredLanguages())) return *best;
    return kDevelopmentLocalization;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type,
                                                   const std::string& subdirectory) const {
    std::string file = type.empty() ? name : name + "." + type;
    std::string sub = subdirectory.empty() ? std::string() : subdirectory + "/";
    std::error_code ec;
    std::vector<std::string> candidates{path_ + "/" + sub + file};
    std::string preferred = preferredLocalization();
    // The order of candidates is the priority: an unlocalised file hides a localised one of the
    // same name.
    candidates.push_back(path_ + "/" + sub + preferred + ".lproj/" + file);
    if (preferred != kDevelopmentLocalization)
        candidates.push_back(path_ + "/" + sub + kDevelopmentLocalization + ".lproj/" + file);
    for (const auto& c : candidates)
        if (fs::exists(c, ec)) return c;
    return std::nullopt;
}

std::optional<Value> Bundle::propertyListForResource(const std::string& name, const std::string& type) const {
    auto file = pathForResource(name, type);
    if (!file) return std::nullopt;
    ErrorPtr error;
    auto value = readPropertyListFile(*file, &error);
    // Only a file that exists but can't be read is logged; a missing one returned quietly above.
    if (!value) logWarning("Could not read the resource " + *file + ": " + error->localizedDescription());
    return value;
}

const StringsTable* Bundle::table(const std::string& folder, const std::string& name) const {
    std::string key = folder + "/" + name;
    // Held through loading, so two threads asking for the same table don't both parse it.
    std::lock_guard lock(mutex_);
    auto it = tables_.find(key);
    if (it == tables_.end()) {
        std::optional<StringsTable> loaded;
        std::string file = (folder.empty() ? path_ : path_ + "/" + folder) + "/" + name + ".strings";
        std::error_code ec;
        if (fs::exists(file, ec)) {
            ErrorPtr error;
            if (auto bytes = readWholeFile(file, &error)) loaded = parseStringsTable(*bytes, &error);
            if (!loaded) logWarning("Could not read the strings table " + file + ": " + error->localizedDescription());
        }
        // Failures and missing files are stored as nullopt too, so they are neither retried nor
        // logged again, and a file added later is not noticed by this bundle.
        it = tables_.emplace(key, std::move(loaded)).first;
    }
    // The pointer stays valid after the lock is released, because map entries don't move when
    // others are added and nothing here erases or changes them.
    return it->second ? &*it->second : nullptr;
}

std::optional<std::string> Bundle::lookup(const std::string& key, const std::string& tableName) const {
    std::string name = tableName.empty() ? kDefaultTable : tableName;
    std::vector<std::string> folders;
    // A bundle that is itself a localisation folder holds its tables at the top.
    folders.push_back("");
    auto available = localizations();
    if (!available.empty()) {
        std::string preferred = preferredLocalization();
        folders.push_back(preferred + ".lproj");
        if (preferred != kDevelopmentLocalization) folders.push_back(std::string(kDevelopmentLocalization) + ".lproj");
    }
    // The search goes on per key, not per table: a preferred table without this key still lets the
    // development one answer. An entry with empty text counts as found.
    for (const auto& folder : folders)
        if (const StringsTable* t = table(folder, name))
            if (auto it = t->find(key); it != t->end()) return it->second;
    return std::nullopt;
}

std::string Bundle::localizedString(const std::string& key, const std::string& value, const std::string& table) const {
    if (auto found = lookup(key, table)) return *found;
    return value.empty() ? key : value;
}

Dictionary Bundle::infoDictionary() const {
    std::error_code ec;
    std::string file = path_ + "/Info.plist";
    if (!fs::exists(file, ec)) return {};
    // A list whose top level is not a dictionary is treated like an absent file.
    auto value = readPropertyListFile(file);
    if (value && value->isDictionary()) return *value->asDictionary();
    return {};
}

}  // namespace lumigra::platform
