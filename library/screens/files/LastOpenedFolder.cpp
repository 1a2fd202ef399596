/*
 * Reads and writes one string in the user defaults: the path of the folder last shown. Reading
 * checks the disk each time, so a record of a deleted folder gives nullopt but stays stored until
 * it is replaced or removed.
 */
#include "library/screens/files/LastOpenedFolder.h"

#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"

#include <system_error>

namespace lumigra::library {

namespace {
std::string lastFolderStoredKey() { return formattedKey(defaults_keys::kLastOpenedFolder); }
}  // namespace

std::optional<Path> lastOpenedFolderURL() {
    auto stored = platform::UserDefaults::standard().stringForKey(lastFolderStoredKey());
    if (!stored || stored->empty()) return std::nullopt;
    // The error_code form keeps a failed disk check from throwing; it counts as no folder.
    std::error_code error;
    if (!std::filesystem::is_directory(*stored, error)) return std::nullopt;
    return Path(*stored);
}

void setLastOpenedFolderURL(const std::optional<Path>& folder) {
    auto& defaults = platform::UserDefaults::standard();
    if (folder) defaults.setObject(lastFolderStoredKey(), platform::Value(folder->string()));
    else defaults.removeObject(lastFolderStoredKey());
}

}  // namespace lumigra::library
