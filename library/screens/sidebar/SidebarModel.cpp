/*
 * Builds the sidebar's list in two layers. The folder rows are cached in folderRows_, which
 * rebuild() refreshes from the presenter, the folder records and the ordering keys; sections()
 * puts the full list together around them on each call. Disk changes and folder notifications lead
 * to rebuild(), while folding and compact mode only announce a change, as they leave the folder
 * rows alone. make() wires the callbacks, and start() then starts the presenter and rebuilds. Row
 * indexes count through allRows(), so they hold only until the rows change.
 */
#include "library/screens/sidebar/SidebarModel.h"

#include "app/highlights/Highlight.h"
#include "app/highlights/HighlightActions.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/ordering/OrderingKey.h"
#include "library/records/FolderInfo.h"
#include "library/screens/common/LibraryNotifications.h"
#include "library/screens/sidebar/SidebarReorder.h"
#include "library/sync/SyncedFolder.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>

namespace lumigra::library {

namespace {

// The only section the presenter is given; rebuild() relies on that when it reads sections()[0].
std::shared_ptr<FilePresenterSection> userFoldersSection() {
    FilePresenterSection::Configuration configuration;
    configuration.predicate = [](const Path& url) {
        return LibraryLayout::isLibraryFolder(url) && !LibraryLayout::isKeptByAnotherMachine(url);
    };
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

// The row starts as a Normal one without a path; callers set the type and url where they need
// others.
SidebarRow row(std::string title, std::string image, bool deselects = true) {
    SidebarRow r;
    r.title = std::move(title);
    r.image = std::move(image);
    r.deselectsAfterChoice = deselects;
    return r;
}

// A row that opens a page of its own beside the carousel, as a folder does.
SidebarRow pageRow(std::string title, std::string image, const char* address) {
    SidebarRow r = row(std::move(title), std::move(image), false);
    // The type is Folder but the title is not "UserFolder", so isFolder() is false and
    // reorderFolder() refuses such a row.
    r.type = SidebarItemType::Folder;
    r.url = Path(address);
    return r;
}

// The row carries its section's title, the same text section() and setSectionExpanded() look
// sections up by.
SidebarRow header(const SidebarSection& section) {
    SidebarRow r = row(section.title(), section.image(), false);
    r.type = SidebarItemType::Header;
    r.expandable = section.isExpandable();
    r.expanded = section.isExpanded();
    return r;
}

std::string expandedSectionsKey() { return formattedKey(defaults_keys::kSidebarExpandedSections); }

}  // namespace

std::shared_ptr<SidebarModel> SidebarModel::make() {
    // The constructor is private, so std::make_shared cannot reach it. The model must be held by a
    // shared_ptr before the weak pointer below is taken.
    auto model = std::shared_ptr<SidebarModel>(new SidebarModel());
    model->presenter_ = FolderPresenter::make(LibraryLayout::documentsDirectory(), {userFoldersSection()});
    for (const char* title : {kHighlightSection, kSettingsSection, kFoldersSection, kDiscoverSection, kConnectSection}) {
        auto section = SidebarSection::sectionWithTitle(title);
        // The single highlight row has nothing to fold.
        const bool foldable = title != std::string(kHighlightSection);
        // Foldable sections start open, and loadSidebarState() may fold them afterwards. The
        // highlight section is marked as not expanded, yet sections() still shows its row because
        // it tests isExpandable() first.
        section->setIsExpandable(foldable);
        section->setIsExpanded(foldable);
        model->sections_.push_back(std::move(section));
    }
    // Has to come after the loop: stored entries are matched against sections_, and with no
    // sections there all of them would be skipped.
    model->loadSidebarState();
    model->cloudRowIsSwitch_ = !SyncedFolder::isSyncEnabled();
    // The model owns the presenter and the watcher that keep these callbacks. A strong pointer in
    // them would form a cycle, and the model would never be destroyed.
    std::weak_ptr<SidebarModel> weak = model;
    model->presenter_->setChangeHandler([weak](std::size_t, const SectionChange&) {
        if (auto self = weak.lock()) self->rebuild();
    });
    model->presenter_->setReloadHandler([weak] {
        if (auto self = weak.lock()) self->rebuild();
    });
    // Another machine's folder leaves or joins the list with its ".hidden" marker.
    model->markers_ = std::make_unique<FolderEntriesWatcher>(
        [](const std::string& name) { return name == kHiddenMarkerName; },
        [weak](const std::vector<Path>& markers) {
            auto self = weak.lock();
            if (!self || !self->presenter_->isStarted()) return;
            // A marker lies directly inside the folder it speaks for, so the parent path is the
            // folder to report. The presenter is told of the folder, not of the marker file.
            for (const auto& marker : markers) self->presenter_->itemsDidChange(marker.parent_path(), std::nullopt);
        });
    // Hiding and keys are records, not files: the other screens say when they change them.
    model->updates_ = platform::NotificationCenter::defaultCenter().addObserver(
        kFolderDidUpdateNotification, nullptr, [weak](const platform::Notification&) {
            auto self = weak.lock();
            if (!self) return;
            // Rebuilding comes first, so that whoever redraws on folderLooksDidChange already gets
            // the new order and hidden flags.
            self->rebuild();
            if (self->folderLooksDidChange) self->folderLooksDidChange();
        });
    return model;
}

SidebarModel::~SidebarModel() {
    // presenter_ stays null until make() sets it.
    if (presenter_) presenter_->stop();
}

void SidebarModel::start() {
    // The presenter must run before rebuild(), because followMarkers() does nothing while it is
    // not started and no markers would be watched.
    presenter_->start();
    rebuild();
}

void SidebarModel::stop() {
    // With the presenter stopped first, a marker callback that still arrives finds isStarted()
    // false and does nothing. folderRows_ is kept, so sections() still answers with the last known
    // folders.
    presenter_->stop();
    markers_->stop();
}

void SidebarModel::followMarkers() {
    if (!presenter_->isStarted()) return;
    std::vector<Path> others;
    // Reads the folders from LibraryLayout and not from folderRows_: a folder left out because of
    // its marker has no row, but its marker must be watched for the folder to come back.
    for (const auto& folder : LibraryLayout::userFolders(presenter_->presentedItemURL()))
        if (!isOwner(splitFolderName(folder.filename().string()).owner)) others.push_back(folder);
    markers_->watch(others);
}

const std::string& SidebarModel::sourceIdentifier() const { return presenter_->sourceIdentifier(); }

std::string SidebarModel::cloudSettingsImage() { return SyncedFolder::isSyncEnabled() ? "icloud" : "icloud.slash"; }

std::shared_ptr<SidebarSection> SidebarModel::section(const std::string& title) const {
    for (const auto& s : sections_)
        if (s->title() == title) return s;
    return nullptr;
}

// Setting the state a section already has still saves and announces it; only an unknown or
// unfoldable section is turned away.
bool SidebarModel::setSectionExpanded(const std::string& title, bool expanded) {
    auto s = section(title);
    if (!s || !s->isExpandable()) return false;
    s->setIsExpanded(expanded);
    saveSidebarState();
    changed();
    return true;
}

void SidebarModel::loadSidebarState() {
    const auto stored = platform::UserDefaults::standard().dictionaryForKey(expandedSectionsKey());
    // With nothing stored, the sections keep the open state make() gave them.
    if (!stored) return;
    // Entries of sections this version does not have, or that are not numbers, are left
    // alone rather than guessed at.
    for (const auto& [title, value] : *stored)
        if (auto s = section(title); s && value.isNumber()) s->setIsExpanded(value.boolValue());
}

void SidebarModel::saveSidebarState() const {
    platform::Dictionary state;
    // The states of all sections go into one dictionary, so folding one section also writes the
    // others as they stand.
    for (const auto& s : sections_) state[s->title()] = platform::Value(s->isExpanded());
    platform::UserDefaults::standard().setObject(expandedSectionsKey(), platform::Value(std::move(state)));
}

void SidebarModel::setEditing(bool editing) {
    if (editing == editing_) return;
    editing_ = editing;
    // Needs a full rebuild: outside editing the hidden folders are missing from folderRows_, so
    // announcing a change alone would not bring them in.
    rebuild();
}

void SidebarModel::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    // Compact mode is read in sections() alone, so the cached folder rows stay valid and no
    // rebuild is needed.
    changed();
}

void SidebarModel::changed() const {
    if (rowsDidChange) rowsDidChange();
}

void SidebarModel::rebuild() {
    std::vector<SidebarRow> rows;
    for (const auto& item : presenter_->sections()[0]->allItems()) {
        const Path folder = item->url();
        SidebarRow r = row("UserFolder", "folder", false);
        r.type = SidebarItemType::Folder;
        r.url = folder;
        r.hidden = FolderInfo::isFolderURLHidden(folder);
        // A hidden folder is dropped here and not in sections(), so folders() and reorderFolder()
        // do not see it either while editing is off.
        if (r.hidden && !editing_) continue;
        rows.push_back(std::move(r));
    }
    // The keys decide, as in the carousel, even before the disk scan has sorted again
    // after a reorder (keys are records; the scan only sees files).
    std::vector<std::pair<std::string, SidebarRow>> keyed;
    // std::move(r) is only a cast at this point: the key is read in full before emplace_back takes
    // the row, so r.url is still set. A folder without a key counts as having an empty one.
    for (auto& r : rows) keyed.emplace_back(OrderingKey::key(*r.url).value_or(""), std::move(r));
    // A stable sort is needed because folders whose keys tie must keep the order the presenter
    // gave them (ownership, creation date, name).
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return OrderingKey::compare(a.first, b.first) > 0; });
    rows.clear();
    for (auto& [key, r] : keyed) rows.push_back(std::move(r));
    folderRows_ = std::move(rows);
    // Done on each rebuild, so that another machine's folder that has just arrived gets its marker
    // watched too.
    followMarkers();
    changed();
}

std::vector<SidebarSectionRows> SidebarModel::sections() const {
    std::vector<SidebarSectionRows> out;
    // Each title passed here must be one that make() created a section for, since the result of
    // section() is used without a test. An open section with six rows gives seven with its header;
    // folded, it gives one.
    const auto add = [&](const std::string& title, std::vector<SidebarRow> rows) {
        const auto s = section(title);
        SidebarSectionRows shown{title, {}};
        if (s->isExpandable()) shown.rows.push_back(header(*s));
        if (!s->isExpandable() || s->isExpanded())
            for (auto& r : rows) shown.rows.push_back(std::move(r));
        out.push_back(std::move(shown));
    };

    std::vector<SidebarRow> highlight;
    // With nothing to promote, the section is still added but holds no rows, so the result has
    // five entries either way.
    if (auto promoted = HighlightActions::current()) {
        SidebarRow r = row(promoted->title, promoted->sidebarImageName.empty() ? promoted->imageName
                                                                                : promoted->sidebarImageName, false);
        r.type = SidebarItemType::Highlight;
        highlight.push_back(std::move(r));
    }
    add(kHighlightSection, std::move(highlight));

    SidebarRow cloud = row("Cloud settings", cloudSettingsImage());
    if (cloudRowIsSwitch_) {
        cloud.type = SidebarItemType::Switch;
        // The row's kind was settled in make(), but its state is read on each call. If syncing is
        // turned on later, the row stays a switch and shows as on.
        cloud.switchValue = SyncedFolder::isSyncEnabled();
    }
    add(kSettingsSection, {row("Settings", "lm20.cog"), std::move(cloud)});

    // "New folder" stands before the user's folders, so with a highlight row and the settings
    // section open the first folder has index 6 in allRows(); without the highlight it has 5.
    std::vector<SidebarRow> folders{row("New folder", "lm20.new.folder")};
    for (const auto& r : folderRows_) folders.push_back(r);
    const Path trash = LibraryLayout::trashURL();
    // The bin row deselects after a choice only while the trash is empty. Its url lets
    // rowForFolder() find it, but its title keeps it out of reordering and hiding.
    SidebarRow bin = row("Recycle Bin", "lm20.recycledbin", LibraryLayout::isEmptyFolder(trash));
    bin.url = trash;
    folders.push_back(std::move(bin));
    add(kFoldersSection, std::move(folders));

    SidebarRow community = row("Community", "person.2", false);
    // Unlike the two page rows below, this one keeps the Normal type and is listed in compact mode
    // too.
    community.url = Path("lumigra://community");
    std::vector<SidebarRow> discover{std::move(community), row("What's new", "rays")};
    if (!compact_) {
        discover.push_back(pageRow("Learn Lumigra", "lm20.learn.folder", "lumigra://tutorials"));
        discover.push_back(pageRow("Lumigra Tools", "lm20.tool.folder", "lumigra://tools"));
    }
    discover.push_back(row("Online Help", "lightbulb"));
    discover.push_back(row("Survey", "lm20.survey"));
    add(kDiscoverSection, std::move(discover));

    // The titles here, like "What's new", "Online Help" and "Survey" above, are the ones
    // SidebarLinks::addressForTitle() matches. Changing one in only one place leaves its row
    // without an address.
    add(kConnectSection, {row("Instagram", "lm20.instagram"), row("TikTok", "lm20.tiktok"),
                          row("Facebook", "lm20.facebook"), row("Web", "safari"), row("Discord", "lm20.discord"),
                          row("Write us", "envelope")});
    return out;
}

// The position in this flat list is the index that indexOfRow() returns and reorderFolder() takes.
// Rows of folded sections are not counted.
std::vector<SidebarRow> SidebarModel::allRows() const {
    std::vector<SidebarRow> rows;
    for (auto& section : sections())
        for (auto& r : section.rows) rows.push_back(std::move(r));
    return rows;
}

std::vector<Path> SidebarModel::folders() const {
    std::vector<Path> paths;
    // The url can be read without a test because rebuild() sets one on each folder row.
    for (const auto& r : folderRows_) paths.push_back(*r.url);
    return paths;
}

// Searches the rows shown, so a folder in a folded section is not found, while the trash is found
// through the bin row's url.
std::optional<SidebarRow> SidebarModel::rowForFolder(const Path& folder) const {
    for (const auto& r : allRows())
        if (r.url && isEqualToUbiquitousURL(*r.url, folder)) return r;
    return std::nullopt;
}

// The first match wins: "UserFolder" gives the topmost folder, and a section's title gives its
// header.
std::optional<SidebarRow> SidebarModel::rowForTitle(const std::string& title) const {
    for (const auto& r : allRows())
        if (r.title == title) return r;
    return std::nullopt;
}

std::optional<std::size_t> SidebarModel::indexOfRow(const SidebarRow& wanted) const {
    const auto rows = allRows();
    // Rows are equal by type, title and url, so a copy taken before its hidden flag or image
    // changed is still found.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == wanted) return i;
    return std::nullopt;
}

bool SidebarModel::reorderFolder(std::size_t fromIndex, std::size_t toIndex) {
    const auto rows = allRows();
    if (fromIndex >= rows.size() || !rows[fromIndex].isFolder() || !rows[fromIndex].url) return false;
    const Path moved = *rows[fromIndex].url;
    // The folder count stands for "not found"; SidebarReorder::move() refuses it as out of range,
    // and nothing is written.
    std::size_t current = folderRows_.size();
    for (std::size_t i = 0; i < folderRows_.size(); ++i)
        if (folderRows_[i].url == moved) current = i;

    std::vector<std::string> keys;
    for (const auto& r : folderRows_) keys.push_back(OrderingKey::key(*r.url).value_or(""));
    const auto before = keys;
    auto movedRows = folderRows_;
    // The two list indexes and the place among the folders differ by a fixed offset: with the
    // first folder at 6, current 0 moved from 6 to 8 gives place 2. On success keys is already in
    // the new order.
    const auto placed = SidebarReorder::move(keys, current, fromIndex, toIndex);
    if (!placed) return false;
    // The rows must go through the same removal and insertion as the keys did, because the loop
    // below pairs them by index.
    auto taken = movedRows[current];
    movedRows.erase(movedRows.begin() + static_cast<std::ptrdiff_t>(current));
    movedRows.insert(movedRows.begin() + static_cast<std::ptrdiff_t>(*placed), std::move(taken));
    // All keys are written, changed or not, and saved once afterwards. Listeners are notified only
    // after that, so they can read the new order.
    for (std::size_t i = 0; i < movedRows.size(); ++i) OrderingKey::setKey(*movedRows[i].url, keys[i]);
    FolderInfo::save();
    folderRows_ = std::move(movedRows);
    changed();
    postFolderNotification(kFolderDidUpdateNotification, moved, sourceIdentifier());
    return true;
}

void SidebarModel::setFolderHidden(const Path& folder, bool hidden) {
    FolderInfo::setFolderURLHidden(folder, hidden);
    FolderInfo::save();
    // Changes the cached row in place. It leaves the list at the next rebuild() with editing off,
    // which setEditing(false) brings about.
    for (auto& r : folderRows_)
        if (r.url == folder) r.hidden = hidden;
    changed();
    if (!editing_) postFolderNotification(kFolderDidUpdateNotification, folder, sourceIdentifier(), {kFolderPropertyHidden});
}

}  // namespace lumigra::library
