#pragma once

// The small cloud images that tell how the library and each folder stand with the synced
// folder, by image name. The library: "lm20.cloud.sync.on" while syncing is on, else
// "lm20.cloud.sync.upload" (turning it on would upload). A folder, only while syncing is
// on: "lm20.cloud.sync.on" for one of this machine's folders shared with the user's other
// machines, "lm20.cloud.sync" for one kept to this machine (hidden from the others) or
// made by another machine.

#include "library/disk/LibraryURL.h"

#include <optional>
#include <string>

namespace lumigra::library::CloudBadge {

std::string librarySettingsImageName();
std::optional<std::string> folderSettingsImageName(const Path& folder);

}  // namespace lumigra::library::CloudBadge
