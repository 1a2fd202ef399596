/*
 * Picks the image name from whether syncing is on and, for a folder, from whether it is hidden and
 * whose it is.
 */
#include "library/sync/CloudBadge.h"

#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/sync/SyncedFolder.h"

namespace lumigra::library::CloudBadge {

namespace {
constexpr const char* kSyncOn = "lm20.cloud.sync.on";
constexpr const char* kSync = "lm20.cloud.sync";
constexpr const char* kSyncUpload = "lm20.cloud.sync.upload";
}  // namespace

std::string librarySettingsImageName() { return SyncedFolder::isSyncEnabled() ? kSyncOn : kSyncUpload; }

std::optional<std::string> folderSettingsImageName(const Path& folder) {
    if (!SyncedFolder::isSyncEnabled()) return std::nullopt;
    // Asked before ownership, so a hidden folder gets the plain image even when its name counts as
    // owned.
    if (LibraryLayout::isHiddenFolder(folder)) return std::string(kSync);
    return std::string(isFileOwned(folder.filename().string()) ? kSyncOn : kSync);
}

}  // namespace lumigra::library::CloudBadge
