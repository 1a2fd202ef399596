/*
 * Builds the sidebar's settings by letting the base class read the appearance, then wrapping the
 * result so the sidebar's overrides apply.
 */
#include "library/appearance/SidebarFolderSettings.h"

namespace lumigra::library {

SidebarFolderSettings SidebarFolderSettings::settingsWithContentsOfURL(const Path& url) {
    return SidebarFolderSettings(FolderSettings::settingsWithContentsOfURL(url));
}

SidebarFolderSettings SidebarFolderSettings::settingsOfFolder(const Path& folder) {
    return SidebarFolderSettings(FolderSettings::settingsOfFolder(folder));
}

}  // namespace lumigra::library
