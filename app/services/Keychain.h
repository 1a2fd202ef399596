#pragma once

// Identities and secrets that must outlive the app's own settings: one property-list
// file per service in the state folder, kept apart from the drawings and readable by the
// user alone (a 0700 folder, 0600 files). Removing the app's settings leaves it; only
// `removeAll` empties a service. Thread-safe; every change is written at once, atomically.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace lumigra {

class Keychain {
public:
    // The items of `service`, stored in `directory` (the state folder's "keychain" when empty).
    explicit Keychain(std::string service, std::string directory = {});

    // Reads every service's file in `directory` (the state folder's "keychain" when empty)
    // and sets aside, as ".damaged" with a note for the user, each that cannot be read: a
    // start-up finds them all before any service is first used.
    static void setAsideDamagedFiles(std::string directory = {});

    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<std::int64_t> integerForKey(const std::string& key) const;
    // False when the item could not be written (the value is still kept for this run).
    bool setString(const std::string& key, const std::string& value);
    bool setInteger(const std::string& key, std::int64_t value);
    bool removeObject(const std::string& key);
    bool removeAll();

    const std::string& path() const { return path_; }

private:
    std::optional<platform::Value> item(const std::string& key) const;
    bool set(const std::string& key, platform::Value value);
    bool persistLocked();

    std::string path_;
    mutable std::mutex mutex_;
    platform::Dictionary items_;
};

}  // namespace lumigra
