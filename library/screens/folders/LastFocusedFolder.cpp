/*
 * Keeps one folder path in the user defaults as a string; the reader and the writer both take
 * their key from one helper, so a record written here is found again.
 */
#include "library/screens/folders/LastFocusedFolder.h"

#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"

namespace lumigra::library {

namespace {
std::string lastFocusedStoredKey() { return formattedKey(defaults_keys::kLastFocusedFolder); }
}  // namespace

std::optional<Path> lastFocusedFolderURL() {
    auto stored = platform::UserDefaults::standard().stringForKey(lastFocusedStoredKey());
    // An empty string counts as no record, so callers never receive an empty path.
    if (!stored || stored->empty()) return std::nullopt;
    return Path(*stored);
}

void setLastFocusedFolderURL(const std::optional<Path>& folder) {
    auto& defaults = platform::UserDefaults::standard();
    if (folder) defaults.setObject(lastFocusedStoredKey(), platform::Value(folder->string()));
    else defaults.removeObject(lastFocusedStoredKey());
}

}  // namespace lumigra::library
