/*
 * Answers what a carousel cover needs to know about itself by switching on the item's kind each
 * time it is asked; results are not stored in the item. The path, actions, texts and background
 * are therefore worked out from the kind plus whichever of the folder path, highlight or page info
 * goes with it. Where a highlight or page info is absent, the methods give a reduced answer, such
 * as a bare prefix, no text or a plain ground, instead of dereferencing it.
 */
#include "library/screens/folders/FolderItem.h"

#include "app/auxiliary/AuxiliaryPages.h"
#include "library/disk/LibraryLayout.h"
#include "platform/graphics/NamedColors.h"
#include "ui/foundation/Localization.h"

#include <QString>

namespace lumigra::library {

namespace {

platform::Color named(const char* name, platform::Color fallback) { return platform::namedColor(name).value_or(fallback); }

// Gives nothing for an empty name or a null image, so callers can chain value_or to choose their
// own fallback.
std::optional<Drawable> picture(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const auto image = auxiliaryPicture(name);
    if (image.isNull()) return std::nullopt;
    return platform::Image(image.pixels, image.scale);
}

}  // namespace

std::vector<FolderItem> FolderItem::learningItems() {
    std::vector<FolderItem> items;
    for (const char* identifier : {"tutorials", "adverts", "tools"}) {
        auto info = AuxiliaryPage::named(identifier).info;
        // A list without its header still opens the page it was asked for.
        if (info.identifier.empty()) info.identifier = identifier;
        items.push_back(auxiliary(std::move(info)));
    }
    return items;
}

// Highlights are compared by pointer, so two separately loaded objects with equal contents count
// as different items. Page info is compared by value, without its subtitle.
bool FolderItem::isSameItem(const FolderItem& other) const {
    if (kind != other.kind || storedURL != other.storedURL || highlight != other.highlight) return false;
    // Once both sides are known to agree on having info, testing this side alone is enough before
    // dereferencing both below.
    if (info.has_value() != other.info.has_value()) return false;
    return !info || (info->identifier == other.info->identifier && info->title == other.info->title &&
                     info->imageName == other.info->imageName &&
                     info->backgroundImageName == other.info->backgroundImageName);
}

Path FolderItem::url() const {
    switch (kind) {
    case Kind::UserFolder:
    case Kind::NewlyCreated: return storedURL;
    case Kind::Trash: return LibraryLayout::trashURL();
    case Kind::NewFolder: return LibraryLayout::nextFolderURL();
    case Kind::Community: return kCommunityURL;
    case Kind::Highlight: return std::string(kHighlightURLPrefix) + (highlight ? highlight->identifier : "");
    case Kind::Activities: return LibraryLayout::activitiesURL();
    case Kind::Auxiliary: return std::string(kAuxiliaryURLPrefix) + (info ? info->identifier : "");
    }
    // Reached only if kind holds a value outside the enum, since each enumerator returns above.
    return {};
}

// The flags are single bits joined by or: a user folder gives 1 + 4 + 8 + 16 = 29, the trash 2 +
// 16 = 18.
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
    switch (kind) {
    case Kind::Community: return "Community";
    case Kind::Activities: return "Daily Activities";
    case Kind::Highlight:
        if (highlight) return localizedValue(highlight->title);
        break;
    case Kind::Auxiliary:
        // An empty title counts as none, so callers need to test only the optional.
        if (info && !info->title.empty()) return info->title;
        break;
    default: break;
    }
    return std::nullopt;
}

std::optional<std::string> FolderItem::subtitle() const {
    switch (kind) {
    case Kind::Community: return "Get inspiration or show off your artworks";
    case Kind::Activities: return "Choose from a selection of funny activities!";
    case Kind::Highlight:
        if (highlight) return localizedValue(highlight->subtitle);
        break;
    case Kind::Auxiliary:
        if (info && !info->subtitle.empty()) return info->subtitle;
        break;
    default: break;
    }
    return std::nullopt;
}

std::optional<std::string> FolderItem::shortcut() const {
    switch (kind) {
    case Kind::UserFolder:
    case Kind::NewlyCreated: return "Folders";
    case Kind::Community: return "Community";
    case Kind::Activities: return "Activities";
    case Kind::Auxiliary: return "Learn";
    case Kind::Highlight:
        if (highlight && !highlight->shortcut.empty()) return highlight->shortcut;
        break;
    default: break;
    }
    return std::nullopt;
}

std::optional<Drawable> FolderItem::backgroundDrawable() const {
    const auto ground = named("folders.background", platform::Color::black());
    switch (kind) {
    case Kind::Community: return named("folders.community.background", platform::Color::white());
    case Kind::Activities: return picture("folders.highlight.background.app").value_or(ground);
    case Kind::Highlight:
        if (highlight) return picture(highlight->backgroundImageName).value_or(ground);
        return ground;
    // Unlike a highlight, a page without a usable picture gets no ground colour, leaving the
    // choice to the caller.
    case Kind::Auxiliary: return info ? picture(info->backgroundImageName) : std::nullopt;
    default: return ground;
    }
}

std::optional<FolderItemAttributedTitle> FolderItem::attributedTitle() const {
    if (kind != Kind::Community) return std::nullopt;
    // Dereferencing title() relies on the kind check above, as the community kind always has one.
    // Capitals are made through QString after localization, so letters outside ASCII are raised
    // too.
    return FolderItemAttributedTitle{QString::fromStdString(localizedValue(*title())).toUpper().toStdString(), 3,
                                     named("community.folder.title", platform::Color::white())};
}

}  // namespace lumigra::library
