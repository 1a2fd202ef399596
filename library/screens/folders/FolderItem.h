#pragma once

// What a cover of the folders carousel or a folder-like row of the sidebar stands for:
// a user folder (listed, or made just now), the trash, the new-folder cover, or the
// community gallery, or a highlight (a promoted item, after the trash). Each kind answers its path, the actions the screens offer for it,
// the texts above its cover and the tab it belongs to.

#include "app/highlights/Highlight.h"
#include "library/disk/LibraryURL.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumigra::library {

enum FolderItemOptions : std::uint64_t {
    FolderItemOptionDelete = 1,      // delete or hide the folder
    FolderItemOptionEmptyTrash = 2,  // empty the trash
    FolderItemOptionShare = 4,       // share the folder as a PDF
    FolderItemOptionEdit = 8,        // rename, settings, sharing
    FolderItemOptionCreate = 16,     // create a folder
};

struct FolderItem {
    enum class Kind { UserFolder, NewlyCreated, Trash, NewFolder, Community, Highlight };

    Kind kind = Kind::UserFolder;
    Path storedURL;  // user folders only; the others work theirs out when asked
    std::shared_ptr<lumigra::Highlight> highlight;  // highlights only

    static FolderItem userFolder(Path folder) { return {Kind::UserFolder, std::move(folder), nullptr}; }
    static FolderItem newlyCreated(Path folder) { return {Kind::NewlyCreated, std::move(folder), nullptr}; }
    static FolderItem trash() { return {Kind::Trash, {}, nullptr}; }
    static FolderItem newFolder() { return {Kind::NewFolder, {}, nullptr}; }
    static FolderItem community() { return {Kind::Community, {}, nullptr}; }
    static FolderItem highlightItem(std::shared_ptr<lumigra::Highlight> shown) { return {Kind::Highlight, {}, std::move(shown)}; }

    // The trash and the next folder follow the current documents folder.
    Path url() const;
    std::uint64_t options() const;
    std::optional<std::string> title() const;
    std::optional<std::string> subtitle() const;
    std::optional<std::string> shortcut() const;
    bool isUserFolder() const { return kind == Kind::UserFolder || kind == Kind::NewlyCreated; }
};

inline constexpr const char* kCommunityURL = "lumigra://community";
inline constexpr const char* kHighlightURLPrefix = "lumigra://highlight/";

}  // namespace lumigra::library
