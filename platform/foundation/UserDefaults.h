#pragma once

// User defaults: a persistent key → property-list value store per domain, kept as one XML
// property-list file (<config>/<domain>.plist) written atomically on every change, plus
// a registration domain of fallback values that is never written. Readings follow the
// platform's rules: boolForKey/integerForKey/doubleForKey convert numbers and parse
// strings ("YES", "12"), anything else reads as NO / 0.
//
// A damaged file is set aside as "<file>.damaged" (nothing is lost) and the domain starts
// empty. Thread-safe. Changes post DidChangeNotification with the defaults as object.

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lumigra::platform {

class UserDefaults {
public:
    static constexpr const char* DidChangeNotification = "NSUserDefaultsDidChangeNotification";
    static constexpr const char* kStandardDomain = "com.nimbrel.lumigra";

    // The app's defaults (domain "com.nimbrel.lumigra" in the configuration folder).
    static UserDefaults& standard();
    // Tests give each case fresh standard defaults (nullptr: made again on next use).
    static void resetStandard(std::shared_ptr<UserDefaults> defaults = nullptr);

    // The defaults of a domain stored in `directory` (the configuration folder when empty).
    explicit UserDefaults(std::string domain, std::string directory = {});

    std::optional<Value> objectForKey(const std::string& key) const;
    void setObject(const std::string& key, const Value& value);  // a null value removes the key
    void removeObject(const std::string& key);

    bool boolForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    // A string, or a number's decimal text; nullopt otherwise.
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<Array> arrayForKey(const std::string& key) const;
    std::optional<Dictionary> dictionaryForKey(const std::string& key) const;
    std::optional<Data> dataForKey(const std::string& key) const;

    void setBool(const std::string& key, bool v) { setObject(key, Value(v)); }
    void setInteger(const std::string& key, std::int64_t v) { setObject(key, Value(static_cast<long long>(v))); }
    void setDouble(const std::string& key, double v) { setObject(key, Value(v)); }

    // Fallback values for keys the domain does not hold; never stored.
    void registerDefaults(const Dictionary& defaults);

    // Re-reads the file (picking up other processes' writes). Answers whether it was readable.
    bool synchronize();

    // Stored and registered values merged (stored ones win).
    Dictionary dictionaryRepresentation() const;
    const std::string& path() const { return path_; }
    const std::string& domain() const { return domain_; }
    // The error of the last failed write, nullptr when the last write succeeded.
    ErrorPtr lastWriteError() const;

private:
    bool load();
    void persistLocked();
    void changed();

    std::string domain_;
    std::string path_;
    mutable std::mutex mutex_;
    Dictionary values_;
    Dictionary registered_;
    ErrorPtr lastWriteError_;
};

}  // namespace lumigra::platform
