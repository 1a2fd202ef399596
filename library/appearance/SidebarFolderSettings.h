#pragma once

// A folder's appearance as the sidebar shows it: the same background and colours, but
// the sidebar's own cover in every layout, and a cover of its own for the activities
// folder (whose settings are never read).

#include "library/appearance/FolderSettings.h"

namespace lumigra::library {

class SidebarFolderSettings : public FolderSettings {
public:
    SidebarFolderSettings() = default;
    static SidebarFolderSettings settingsWithContentsOfURL(const Path& url);
    // The folder's appearance file read as the sidebar's settings (the default without one).
    static SidebarFolderSettings settingsOfFolder(const Path& folder);

    static std::string activitiesNibName() { return "FolderActivity~ipad"; }
    std::string modelNibName() const override { return "SidebarFolder~1"; }

private:
    explicit SidebarFolderSettings(FolderSettings base) : FolderSettings(std::move(base)) {}
};

}  // namespace lumigra::library
