#include "library/screens/folders/FolderItem.h"

#include "library/disk/LibraryLayout.h"
#include "ui/foundation/Localization.h"

namespace lumigra::library {

Path FolderItem::url() const {
    switch (kind) {
    case Kind::UserFolder:
    case Kind::NewlyCreated: return storedURL;
    case Kind::Trash: return LibraryLayout::trashURL();
    case Kind::NewFolder: return LibraryLayout::nextFolderURL();
    case Kind::Community: return kCommunityURL;
    case Kind::Highlight: return std::string(kHighlightURLPrefix) + (highlight ? highlight->identifier : "");
    }
    return {};
}

std::uint64_t FolderItem::options() const {
    switch (kind) {
    case Kind::UserFolder:
    case Kind::NewlyCreated:
        return FolderItemOptionDelete | FolderItemOptionShare | FolderItemOptionEdit | FolderItemOptionCreate;
    case Kind::Trash: return FolderItemOptionEmptyTrash | FolderItemOptionCreate;
    default: return 0;
    }
}

std::optional<std::string> FolderItem::title() const {
    if (kind == Kind::Community) return "Community";
    if (kind == Kind::Highlight && highlight) return localizedValue(highlight->title);
    return std::nullopt;
}

std::optional<std::string> FolderItem::subtitle() const {
    if (kind == Kind::Community) return "Get inspiration or show off your artworks";
    if (kind == Kind::Highlight && highlight) return localizedValue(highlight->subtitle);
    return std::nullopt;
}

std::optional<std::string> FolderItem::shortcut() const {
    if (isUserFolder()) return "Folders";
    if (kind == Kind::Community) return "Community";
    if (kind == Kind::Highlight && highlight && !highlight->shortcut.empty()) return highlight->shortcut;
    return std::nullopt;
}

}  // namespace lumigra::library
