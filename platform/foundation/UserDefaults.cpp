/*
 * Keeps a domain's settings in memory and mirrors them to its property-list file. Construction and
 * synchronize fill values_ from disk; a change edits that map, rewrites the file under mutex_ and
 * posts the notification once the lock is released. The typed readers go through objectForKey,
 * which looks at the stored values first and the registered fallbacks second. The process-wide
 * instance is guarded by a separate mutex.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyListFile.h"
#include "platform/foundation/SetAsideFiles.h"

#include <filesystem>

namespace lumigra::platform {

namespace {
std::mutex& standardMutex() { static std::mutex m; return m; }
std::shared_ptr<UserDefaults>& standardInstance() { static std::shared_ptr<UserDefaults> d; return d; }
}  // namespace

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardMutex());
    auto& instance = standardInstance();
    if (!instance) instance = std::make_shared<UserDefaults>(kStandardDomain);
    return *instance;
}

// Passing null empties the slot, so the next standard() call builds a new instance that reads the
// file again.
void UserDefaults::resetStandard(std::shared_ptr<UserDefaults> defaults) {
    std::lock_guard lock(standardMutex());
    // The previous instance is kept alive on purpose: callers may still hold references.
    static std::vector<std::shared_ptr<UserDefaults>> retired;
    if (standardInstance()) retired.push_back(standardInstance());
    standardInstance() = std::move(defaults);
}

UserDefaults::UserDefaults(std::string domain, std::string directory)
    : domain_(std::move(domain)),
      path_((directory.empty() ? AppPaths::configDirectory() : directory) + "/" + domain_ + ".plist") {
    load();
}

// Replaces values_ wholesale and leaves registered_ alone. A file that does not exist counts as an
// empty domain and a success; only a file that cannot be used as a dictionary gives false.
bool UserDefaults::load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        std::lock_guard lock(mutex_);
        values_.clear();
        return true;
    }
    ErrorPtr error;
    auto list = readPropertyListFile(path_, &error);
    if (!list || !list->isDictionary()) {
        // Keep the damaged file for inspection (and tell the user) and start from an empty domain.
        SetAsideFiles::setAside(path_, "The settings file",
                                error ? error->localizedDescription() : std::string("not a dictionary"));
        std::lock_guard lock(mutex_);
        values_.clear();
        return false;
    }
    std::lock_guard lock(mutex_);
    values_ = std::move(*list->asDictionary());
    return true;
}

bool UserDefaults::synchronize() { return load(); }

// The result is a copy made under the lock, so it stays valid when another thread changes or
// removes the key.
std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    if (auto it = registered_.find(key); it != registered_.end()) return it->second;
    return std::nullopt;
}

// The caller must hold mutex_. The whole map is written each time; after a failed write the change
// stays in memory, and the error is kept until a later write succeeds.
void UserDefaults::persistLocked() {
    ErrorPtr error;
    if (!writePropertyListFile(path_, Value(values_), &error)) {
        lastWriteError_ = error;
        logWarning("Could not write the defaults file: " + (error ? error->localizedDescription() : path_));
    } else {
        lastWriteError_ = nullptr;
    }
}

void UserDefaults::changed() { NotificationCenter::defaultCenter().post(DidChangeNotification, this); }

void UserDefaults::setObject(const std::string& key, const Value& value) {
    if (value.isNull()) {
        removeObject(key);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        values_[key] = value;
        persistLocked();
    }
    // Posted after the lock's scope ends: mutex_ is not recursive, so an observer reading these
    // defaults on the same thread would otherwise block.
    changed();
}

void UserDefaults::removeObject(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        // A key that is not stored ends here, with no write and no notification. A key that is
        // only registered keeps its fallback.
        if (!values_.erase(key)) return;
        persistLocked();
    }
    changed();
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return v && v->boolValue();
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return v ? v->integerValue() : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return v ? v->doubleValue() : 0;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (!v) return std::nullopt;
    if (auto s = v->asString()) return *s;
    // Booleans count as numbers here, so a stored true gives "1".
    if (v->isNumber()) return v->description();
    return std::nullopt;
}

std::optional<Array> UserDefaults::arrayForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (v && v->isArray()) return *v->asArray();
    return std::nullopt;
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (v && v->isDictionary()) return *v->asDictionary();
    return std::nullopt;
}

std::optional<Data> UserDefaults::dataForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (v && v->isData()) return *v->asData();
    return std::nullopt;
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [k, v] : defaults) registered_[k] = v;
}

Dictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    Dictionary merged = registered_;
    // Registered {a: 1, b: 2} with stored {b: 3} gives {a: 1, b: 3}.
    for (const auto& [k, v] : values_) merged[k] = v;
    return merged;
}

ErrorPtr UserDefaults::lastWriteError() const {
    std::lock_guard lock(mutex_);
    return lastWriteError_;
}

}  // namespace lumigra::platform
