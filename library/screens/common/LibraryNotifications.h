#pragma once

// The notifications the library screens tell each other with: a folder created, deleted,
// updated (title, cover, hidden) or selected, and the sidebar's edit mode ending. The
// folder travels in the user info under "URL"; "SourceIdentifier" names the screen that
// posted, so a screen can leave alone what it changed itself; "Properties" lists what
// changed in an update (the names below).

#include "library/disk/LibraryURL.h"
#include "platform/foundation/NotificationCenter.h"

#include <optional>
#include <string>
#include <vector>

namespace lumigra::library {

inline constexpr const char* kFolderDidCreatedNotification = "FolderDidCreatedNotification";
inline constexpr const char* kFolderDidDeletedNotification = "FolderDidDeletedNotification";
inline constexpr const char* kFolderDidUpdateNotification = "FolderDidUpdateNotification";
inline constexpr const char* kFolderDidSelectedNotification = "FolderDidSelected";
inline constexpr const char* kSidebarDidEnterEditModeNotification = "SidebarDidEnterEditModeNotification";
inline constexpr const char* kSidebarDidExitEditModeNotification = "SidebarDidExitEditModeNotification";

inline constexpr const char* kFolderURLKey = "URL";
inline constexpr const char* kSourceIdentifierKey = "SourceIdentifier";
inline constexpr const char* kPropertiesKey = "Properties";

// What changed in a folder update: its place or name, its cover settings, whether it is
// hidden from the library. Every poster and reader uses these: a reader that looked for
// another spelling of one would miss the change.
inline constexpr const char* kFolderPropertyURL = "URL";
inline constexpr const char* kFolderPropertySettings = "settings";
inline constexpr const char* kFolderPropertyHidden = "Hidden";

struct FolderNotice {
    std::string name;
    std::optional<Path> folder;
    std::string sourceIdentifier;
    std::vector<std::string> properties;

    // Reads a posted notification (entries of the wrong type read as absent).
    static FolderNotice from(const platform::Notification& notification);
    bool changed(const std::string& property) const;
};

void postFolderNotification(const std::string& name, const std::optional<Path>& folder,
                            const std::string& sourceIdentifier, std::vector<std::string> properties = {});

}  // namespace lumigra::library
