#pragma once

// What this machine knows of a library folder beyond the folder itself, one record per
// folder path in the app's store (entity "FolderInfo"): its ordering key, the file
// attribute its drawings are sorted by, and whether the user hid it here (unlike the
// ".hidden" marker, which keeps a folder from other machines). Records are looked up by
// the folder's standardized path and made on first lookup.
//
// On the main thread the records live in the store's main context and are saved with
// save(); elsewhere each call uses a short-lived context of its own, and only key writes
// are saved from it.

#include "library/disk/LibraryURL.h"
#include "platform/store/ManagedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::platform {
class ObjectContext;
}

namespace lumigra::library {

class FolderInfo : public platform::ManagedObject {
public:
    static constexpr const char* kEntity = "FolderInfo";
    // Drawings sort by modification date unless the user chose otherwise.
    static std::string defaultSortKey();
    // Adds the entity to the store's model; before the store is first opened.
    static void registerEntity();

    static std::shared_ptr<FolderInfo> folderInfoForFolderURL(const Path& folder);
    static std::shared_ptr<FolderInfo> folderInfoForFolderURL(const Path& folder,
                                                              const std::shared_ptr<platform::ObjectContext>& context);
    static std::optional<std::vector<std::shared_ptr<FolderInfo>>> allFolderInfo();
    static void save();
    static void removeAll();
    static void removeForFolderURL(const Path& folder);
    // The record follows its folder to the new path (one record, made when missing).
    static void updateURL(const Path& newFolder, const Path& oldFolder);
    // The records whose key lies in the group of the radix (the radix and its ":"),
    // highest key first.
    static std::optional<std::vector<std::shared_ptr<FolderInfo>>> folderInfoWithRadix(const std::string& radix);

    static bool isFolderURLHidden(const Path& folder);
    static void setFolderURLHidden(const Path& folder, bool hidden);
    // nullopt when no record could be read.
    static std::optional<std::string> normalizedKeyForFolderURL(const Path& folder);
    static std::string setNormalizedKey(const std::string& key, const Path& folder);

    std::string path() const;
    Path url() const { return path(); }
    void setURL(const Path& folder);
    std::string normalizedKey() const;
    void setNormalizedKey(const std::string& key);
    std::string sortKey() const;
    void setSortKey(const std::string& key);
    bool hidden() const;
    void setHidden(bool hidden);
    std::string description() const;
};

}  // namespace lumigra::library
