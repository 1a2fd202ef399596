/*
 * Packs a folder event into a notification's user info and unpacks it into a FolderNotice on the
 * receiving side. The two functions mirror each other through the same keys and value types, so a
 * change to one needs the same change in the other.
 */
#include "library/screens/common/LibraryNotifications.h"

#include <algorithm>

namespace lumigra::library {

FolderNotice FolderNotice::from(const platform::Notification& notification) {
    FolderNotice notice;
    notice.name = notification.name;
    if (const auto* folder = notification.info<Path>(kFolderURLKey)) notice.folder = *folder;
    if (const auto* source = notification.info<std::string>(kSourceIdentifierKey)) notice.sourceIdentifier = *source;
    if (const auto* properties = notification.info<std::vector<std::string>>(kPropertiesKey))
        notice.properties = *properties;
    return notice;
}

// The match is exact, case included: "Hidden" is found, "hidden" is not.
bool FolderNotice::changed(const std::string& property) const {
    return std::find(properties.begin(), properties.end(), property) != properties.end();
}

void postFolderNotification(const std::string& name, const std::optional<Path>& folder,
                            const std::string& sourceIdentifier, std::vector<std::string> properties) {
    platform::UserInfo info;
    // A missing folder or an empty list leaves its key out and reads back as nullopt or an empty
    // vector. The source identifier goes in even when empty.
    if (folder) info[kFolderURLKey] = *folder;
    info[kSourceIdentifierKey] = sourceIdentifier;
    if (!properties.empty()) info[kPropertiesKey] = std::move(properties);
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

}  // namespace lumigra::library
