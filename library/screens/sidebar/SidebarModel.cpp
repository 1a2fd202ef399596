#include "library/screens/sidebar/SidebarModel.h"

#include "library/disk/LibraryLayout.h"
#include "library/records/FolderInfo.h"
#include "library/screens/common/LibraryNotifications.h"

namespace lumigra::library {

namespace {

std::shared_ptr<FilePresenterSection> userFoldersSection() {
    FilePresenterSection::Configuration configuration;
    configuration.predicate = [](const Path& url) { return LibraryLayout::isLibraryFolder(url); };
    // The carousel's order, the largest ordering key first, so a folder placed before a
    // cover there sits at the same place here; folders whose keys tie keep this
    // machine's first, the newest first, then by name.
    configuration.sortDescriptors = {{"normalizedKey", false},
                                     {"ownership", true},
                                     {"NSFileCreationDate", false},
                                     {"lastPathComponent", true}};
    configuration.resourceKeys = kResourceName;
    return std::make_shared<FilePresenterSection>(std::move(configuration));
}

SidebarRow row(std::string title, std::string image, bool deselects = true) {
    SidebarRow r;
    r.title = std::move(title);
    r.image = std::move(image);
    r.deselectsAfterChoice = deselects;
    return r;
}

}  // namespace

std::shared_ptr<SidebarModel> SidebarModel::make() {
    auto model = std::shared_ptr<SidebarModel>(new SidebarModel());
    model->presenter_ = FolderPresenter::make(LibraryLayout::documentsDirectory(), {userFoldersSection()});
    std::weak_ptr<SidebarModel> weak = model;
    model->presenter_->setChangeHandler([weak](std::size_t, const SectionChange&) {
        if (auto self = weak.lock()) self->rebuild();
    });
    model->presenter_->setReloadHandler([weak] {
        if (auto self = weak.lock()) self->rebuild();
    });
    // Hiding is a record, not a file: the other screens say so.
    model->updates_ = platform::NotificationCenter::defaultCenter().addObserver(
        kFolderDidUpdateNotification, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->rebuild();
        });
    return model;
}

SidebarModel::~SidebarModel() {
    if (presenter_) presenter_->stop();
}

void SidebarModel::start() {
    presenter_->start();
    rebuild();
}

void SidebarModel::stop() { presenter_->stop(); }

const std::string& SidebarModel::sourceIdentifier() const { return presenter_->sourceIdentifier(); }

void SidebarModel::setEditing(bool editing) {
    if (editing == editing_) return;
    editing_ = editing;
    rebuild();
}

void SidebarModel::rebuild() {
    std::vector<SidebarRow> rows;
    for (const auto& item : presenter_->sections()[0]->allItems()) {
        const Path folder = item->url();
        SidebarRow r = row("UserFolder", "folder", false);
        r.url = folder;
        r.hidden = FolderInfo::isFolderURLHidden(folder);
        if (r.hidden && !editing_) continue;
        rows.push_back(std::move(r));
    }
    folderRows_ = std::move(rows);
    if (rowsDidChange) rowsDidChange();
}

std::vector<SidebarSectionRows> SidebarModel::sections() const {
    std::vector<SidebarSectionRows> sections;
    sections.push_back({"<Settings>", {row("Settings", "lm20.cog"), row("Cloud settings", "icloud")}});

    SidebarSectionRows folders{"<Folders>", {row("New folder", "lm20.new.folder")}};
    for (const auto& r : folderRows_) folders.rows.push_back(r);
    const Path trash = LibraryLayout::trashURL();
    SidebarRow bin = row("Recycle Bin", "lm20.recycledbin", LibraryLayout::isEmptyFolder(trash));
    bin.url = trash;
    folders.rows.push_back(std::move(bin));
    sections.push_back(std::move(folders));

    SidebarRow community = row("Community", "person.2", false);
    community.url = Path("lumigra://community");
    sections.push_back({"<Discover>", {std::move(community), row("Online Help", "lightbulb")}});
    return sections;
}

std::vector<SidebarRow> SidebarModel::allRows() const {
    std::vector<SidebarRow> rows;
    for (auto& section : sections())
        for (auto& r : section.rows) rows.push_back(std::move(r));
    return rows;
}

std::vector<Path> SidebarModel::folders() const {
    std::vector<Path> paths;
    for (const auto& r : folderRows_) paths.push_back(*r.url);
    return paths;
}

std::optional<SidebarRow> SidebarModel::rowForFolder(const Path& folder) const {
    for (const auto& r : allRows())
        if (r.url && isEqualToUbiquitousURL(*r.url, folder)) return r;
    return std::nullopt;
}

std::optional<std::size_t> SidebarModel::indexOfRow(const SidebarRow& wanted) const {
    const auto rows = allRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == wanted) return i;
    return std::nullopt;
}

}  // namespace lumigra::library
