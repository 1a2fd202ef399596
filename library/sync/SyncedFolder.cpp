/*
 * Chooses the provider anew on every call: an installed one first, then a directory provider built
 * from the user defaults, then the local one. One mutex guards both stored providers. The
 * preferences bypass that state and go straight to the user defaults.
 */
#include "library/sync/SyncedFolder.h"

#include "app/preferences/UserDefaultsKeys.h"
#include "library/sync/DirectorySyncProvider.h"
#include "platform/foundation/UserDefaults.h"

#include <mutex>

namespace lumigra::library {

namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<SyncedFolderProvider> installed;
    std::shared_ptr<DirectorySyncProvider> fromDefaults;  // kept so its downloads are known across calls
};
State& state() {
    static State s;
    return s;
}

// The object is looked up first to tell a stored false from a key never set. With a fallback of
// true, a stored false still answers false; only a missing key answers true.
bool boolPreference(const std::string& identifier, bool fallback) {
    const auto value = platform::UserDefaults::standard().objectForKey(formattedKey(identifier));
    if (!value) return fallback;
    return platform::UserDefaults::standard().boolForKey(formattedKey(identifier));
}

}  // namespace

std::shared_ptr<SyncedFolderProvider> SyncedFolder::provider() {
    std::lock_guard lock(state().mutex);
    if (state().installed) return state().installed;
    auto& defaults = platform::UserDefaults::standard();
    const auto folder = defaults.stringForKey(formattedKey(kCloudFolderKey));
    if (folder && !folder->empty()) {
        const std::filesystem::path source = defaults.stringForKey(formattedKey(kCloudFolderSourceKey)).value_or("");
        auto& made = state().fromDefaults;
        // `made` refers to the shared state, so the new provider is kept for later calls. A change
        // to either path replaces it, while callers holding the earlier one keep it alive.
        if (!made || made->folder() != *folder || made->source() != source)
            made = std::make_shared<DirectorySyncProvider>(*folder, source);
        return made;
    }
    static const auto local = std::make_shared<LocalFolderProvider>();
    return local;
}

void SyncedFolder::setProvider(std::shared_ptr<SyncedFolderProvider> provider) {
    std::lock_guard lock(state().mutex);
    // The provider from the defaults is left in place, so clearing the installed one brings the
    // same object back if the paths have not changed.
    state().installed = std::move(provider);
}

bool SyncedFolder::isSyncEnabled() { return boolPreference(kCloudSyncPreference, false); }
void SyncedFolder::setSyncEnabled(bool enabled) {
    platform::UserDefaults::standard().setBool(formattedKey(kCloudSyncPreference), enabled);
}
bool SyncedFolder::sharesFolders() { return boolPreference(kShareFoldersPreference, true); }
void SyncedFolder::setSharesFolders(bool shares) {
    platform::UserDefaults::standard().setBool(formattedKey(kShareFoldersPreference), shares);
}

bool SyncedFolder::preference(const std::string& identifier) {
    if (identifier == kCloudSyncPreference) return isSyncEnabled();
    // Needs its own branch because its fallback is true; the general one below would report it off
    // until set.
    if (identifier == kShareFoldersPreference) return sharesFolders();
    return boolPreference(identifier, false);
}

void SyncedFolder::setPreference(const std::string& identifier, bool value) {
    platform::UserDefaults::standard().setBool(formattedKey(identifier), value);
}

}  // namespace lumigra::library
