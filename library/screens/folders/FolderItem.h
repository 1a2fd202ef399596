#pragma once

// What a cover of the folders carousel stands for: a user folder (listed, or made just
// now), the trash, the new-folder cover, the community gallery, the daily activities, a
// highlight (a promoted item, after the trash) or a learning page (the tutorials, the
// adverts, the tool previews). Each kind answers its path, the actions the screens offer
// for it, the texts of the title view above its cover, the tab of the shortcut bar it
// belongs to, what the carousel shows behind it and whether its title view has buttons.

#include "app/auxiliary/AuxiliaryPage.h"
#include "app/highlights/Highlight.h"
#include "library/disk/LibraryURL.h"
#include "platform/graphics/Color.h"
#include "ui/graphics/Drawable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::library {

enum FolderItemOptions : std::uint64_t {
    FolderItemOptionDelete = 1,      // delete or hide the folder
    FolderItemOptionEmptyTrash = 2,  // empty the trash
    FolderItemOptionShare = 4,       // share the folder as a PDF
    FolderItemOptionEdit = 8,        // rename, settings, sharing
    FolderItemOptionCreate = 16,     // create a folder
};

// A title drawn with its own spacing and colour (the community cover's).
struct FolderItemAttributedTitle {
    std::string text;
    double kern = 0;  // extra advance after each character, points
    platform::Color foreground = platform::Color::white();
};

struct FolderItem {
    enum class Kind { UserFolder, NewlyCreated, Trash, NewFolder, Community, Highlight, Activities, Auxiliary };

    Kind kind = Kind::UserFolder;
    Path storedURL;  // user folders only; the others work theirs out when asked
    std::shared_ptr<lumigra::Highlight> highlight;  // highlights only
    std::optional<AuxiliaryInfo> info;              // learning pages only

    static FolderItem userFolder(Path folder) { return {Kind::UserFolder, std::move(folder), nullptr, {}}; }
    static FolderItem newlyCreated(Path folder) { return {Kind::NewlyCreated, std::move(folder), nullptr, {}}; }
    static FolderItem trash() { return {Kind::Trash, {}, nullptr, {}}; }
    static FolderItem newFolder() { return {Kind::NewFolder, {}, nullptr, {}}; }
    static FolderItem community() { return {Kind::Community, {}, nullptr, {}}; }
    static FolderItem activities() { return {Kind::Activities, {}, nullptr, {}}; }
    static FolderItem highlightItem(std::shared_ptr<lumigra::Highlight> shown) {
        return {Kind::Highlight, {}, std::move(shown), {}};
    }
    // A learning page, from the "info" header of its list.
    static FolderItem auxiliary(AuxiliaryInfo info) { return {Kind::Auxiliary, {}, nullptr, std::move(info)}; }
    // The learning pages in the order the carousel ends with them: tutorials, adverts, tools.
    static std::vector<FolderItem> learningItems();

    // The trash and the next folder follow the current documents folder.
    Path url() const;
    std::uint64_t options() const;
    std::optional<std::string> title() const;
    std::optional<std::string> subtitle() const;
    std::optional<std::string> shortcut() const;
    // Behind the centred cover: a named colour, or a picture (none for a learning page
    // whose list names none).
    std::optional<Drawable> backgroundDrawable() const;
    // The title view above the cover carries buttons (the highlight's price and trailer).
    bool needsButtons() const { return kind == Kind::Highlight; }
    // The community title: the word in capitals, spaced out, in its own colour.
    std::optional<FolderItemAttributedTitle> attributedTitle() const;
    bool isUserFolder() const { return kind == Kind::UserFolder || kind == Kind::NewlyCreated; }
    // The same cover in the same place: same kind, folder, highlight and page (what a
    // cover reads from disk is checked apart, see FolderCoverContent::isCurrent).
    bool isSameItem(const FolderItem& other) const;
};

inline constexpr const char* kCommunityURL = "lumigra://community";
inline constexpr const char* kHighlightURLPrefix = "lumigra://highlight/";
// A learning page's address: this prefix and the page's identifier.
inline constexpr const char* kAuxiliaryURLPrefix = "lumigra://";

}  // namespace lumigra::library
