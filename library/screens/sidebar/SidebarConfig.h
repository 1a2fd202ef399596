#pragma once

// The sidebar's look, shared by its list and its cells.

namespace lumigra::library {

struct SidebarConfig {
    // A folder the user hid is drawn faint while editing lists it.
    static constexpr double hiddenFolderAlphaValue = 0.5;
    // A folder-cover row, and its editing accessory.
    static constexpr double sideBarFolderCellHeight = 230;
    // The width the covers are drawn for; a wider or narrower cell scales them.
    static constexpr double folderCoverDesignWidth = 266;
    static constexpr double insetContentConstant = -52;
    static constexpr double headerFontSize = 26;
    static constexpr double rowFontSize = 17;
};

}  // namespace lumigra::library
