#pragma once

// The synced folder as the app is set up: the provider in use and the preferences that
// steer it. Syncing is off by default ("icloud-sync"); while it is off, or while the
// provider has no folder, the library is the local documents folder. The directory
// provider is chosen from the user defaults "cloud-folder" (the synced folder) and
// "cloud-folder-source" (where placeholders are downloaded from); without them the
// plain local provider answers.

#include "library/sync/SyncedFolderProvider.h"

#include <memory>
#include <string>

namespace lumigra::library {

inline constexpr const char* kCloudSyncPreference = "icloud-sync";
inline constexpr const char* kShareFoldersPreference = "icloud-share-folders";
inline constexpr const char* kCloudFolderKey = "cloud-folder";
inline constexpr const char* kCloudFolderSourceKey = "cloud-folder-source";

class SyncedFolder {
public:
    static std::shared_ptr<SyncedFolderProvider> provider();
    // Tests and the launch install their own; nullptr goes back to the one from defaults.
    static void setProvider(std::shared_ptr<SyncedFolderProvider> provider);

    // The preference "icloud-sync" (off unless the user turned it on).
    static bool isSyncEnabled();
    static void setSyncEnabled(bool enabled);
    // The preference "icloud-share-folders" (on unless the user turned it off).
    static bool sharesFolders();
    static void setSharesFolders(bool shares);
    // Any boolean preference of the cloud screens by its identifier: the two above with
    // their defaults, the others off until set.
    static bool preference(const std::string& identifier);
    static void setPreference(const std::string& identifier, bool value);
};

}  // namespace lumigra::library
