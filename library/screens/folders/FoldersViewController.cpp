/*
 * Runs the folders screen: it turns the presenter's listing into items_, shows them in a carousel
 * and acts on the centred one. Changes on disk, notifications and the screen's own operations lead
 * to rebuild, which replaces items_, refreshes the carousel and picks the cover to centre. A
 * change of the centred cover then updates the tool bar, the watched folders and the tabs. Indexes
 * are shared by items_, the carousel and the background, so the three must change together.
 * Callbacks hold the screen weakly, and the presenter and both watchers run between appearing and
 * disappearing.
 */
#include "library/screens/folders/FoldersViewController.h"

#include "app/config/Config.h"
#include "app/coredata/DisplayInfo.h"
#include "app/auxiliary/AuxiliaryItemsViewController.h"
#include "app/highlights/HighlightActions.h"
#include "library/disk/LibraryError.h"
#include "library/disk/LibraryLayout.h"
#include "library/records/FolderInfo.h"
#include "library/screens/cloudsettings/CloudSettingsViewController.h"
#include "library/screens/common/LibraryHooks.h"
#include "library/screens/common/LibraryNotifications.h"
#include "library/screens/common/LibraryStyle.h"
#include "library/screens/folders/FolderOperationDialogs.h"
#include "library/screens/folders/FolderPDF.h"
#include "library/drop/LibraryDropInteraction.h"
#include "library/screens/files/FilesActions.h"
#include "library/screens/files/LastOpenedFolder.h"
#include "library/screens/folders/LastFocusedFolder.h"
#include "library/disk/LibraryNames.h"
#include "library/sync/CloudBadge.h"
#include "ui/screens/ViewControllerUtils.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/view/alerts/AlertController.h"
#include "library/screens/transitions/LibraryTransitions.h"
#include "platform/view/controls/Button.h"
#include <filesystem>
#include "platform/view/input/TwoFingerGestureRecognizers.h"
#include "ui/foundation/LanguageChange.h"
#include "ui/foundation/Localization.h"
#include "platform/view/controls/Label.h"
#include "platform/graphics/NamedColors.h"
#include "platform/view/navigation/NavigationController.h"
#include "ui/views/CollectionTitlesButtonsReusableView.h"
#include "ui/views/ToolkitSupport.h"
#include "platform/view/share/ActivityViewController.h"

#include <set>

namespace lumigra::library {

namespace {

// The same identifier presents the bubble in carouselDidComeToRest and disables and dismisses it
// in createFolderFromPlaceholder, so the three uses must agree.
constexpr const char* kNewFolderBubble = "folders.new-folder";

// Describes the one section the presenter is given. It is therefore the section the rest of the
// screen reaches as sections()[0], and its order is the order of the user folders in the carousel.
std::shared_ptr<FilePresenterSection> foldersSection() {
    FilePresenterSection::Configuration configuration;
    configuration.predicate = [](const Path& url) {
        return LibraryLayout::isLibraryFolder(url) && !LibraryLayout::isKeptByAnotherMachine(url);
    };
    // The user's order: highest key first.
    configuration.sortDescriptors = {{"normalizedKey", false}};
    configuration.resourceKeys = kResourceName;
    configuration.options = FilePresenterSection::kExcludeHiddenFolders;
    return std::make_shared<FilePresenterSection>(std::move(configuration));
}

// The PDF, as a file the share sheet hands on.
class FolderPDFSource : public platform::ActivityItemSource {
public:
    explicit FolderPDFSource(Path file) : file_(std::move(file)) {}
    // The placeholder can be the real file, because shareFolder has written the PDF before it
    // makes this source.
    platform::ActivityItem placeholderItem() override { return platform::ActivityItem::ofFile(file_); }
    platform::ActivityItem itemForActivityType(const std::string&) override { return platform::ActivityItem::ofFile(file_); }
    std::string dataTypeIdentifierForActivityType(const std::string&) override { return "com.adobe.pdf"; }

private:
    Path file_;
};

}  // namespace

// Makes the screen with its presenter, operations and watchers wired up but not running:
// viewWillAppear starts the presenter, and watchVisibleCovers gives the watchers their folders. A
// focused URL given here is used by the first rebuild or layout that finds it set.
std::shared_ptr<FoldersViewController> FoldersViewController::create(std::optional<Path> focusedURL) {
    auto screen = ViewController::make<FoldersViewController>();
    screen->title = "Folders";
    screen->focusedURL_ = std::move(focusedURL);
    screen->presenter_ = FolderPresenter::make(LibraryLayout::documentsDirectory(), {foldersSection()});
    // The operations get the presenter's source identifier, the same one observeNotifications
    // compares to tell this screen's notices from those of others.
    screen->operations_ = std::make_unique<FolderOperations>(platform::DispatchQueue::makeSerial("folders.files"),
                                                             screen->presenter_->sourceIdentifier(), screen->presenter_);
    std::weak_ptr<FoldersViewController> weak = screen;
    // What changed is not looked at: rebuild compares the whole new list with the old one and
    // decides by itself whether covers can be kept. The weak pointer matters, as the screen owns
    // the presenter that keeps this handler.
    screen->presenter_->setChangeHandler([weak](std::size_t, const SectionChange&) {
        if (auto self = weak.lock()) self->rebuild();
    });
    screen->presenter_->setReloadHandler([weak] {
        if (auto self = weak.lock()) self->rebuild();
    });
    screen->counts_ = std::make_unique<FolderCountWatcher>([weak](const Path& folder, std::size_t count) {
        auto self = weak.lock();
        if (!self || !self->carousel_) return;
        // Each folder watched afresh (the screen coming back) reports its count: a cover
        // already showing that count is kept as drawn.
        for (std::size_t i = 0; i < self->items_.size(); ++i)
            if (self->items_[i].url() == folder) {
                const auto* shown = self->carousel_->cachedContentAtIndex(i);
                // A cover without cached content has no count to compare with, so it is reloaded
                // as well.
                if (!shown || shown->drawingCount != static_cast<int>(count)) self->carousel_->reloadItem(i);
            }
    });
    screen->entries_ = std::make_unique<FolderEntriesWatcher>(
        [](const std::string& name) {
            // This filter lets through two kinds of entry, the hidden marker and the folder
            // settings. folderEntriesDidChange sorts by the same two, so a new kind has to be
            // added in both places.
            return name == kHiddenMarkerName || LibraryLayout::isFolderSettingsURL(Path(name));
        },
        [weak](const std::vector<Path>& entries) {
            if (auto self = weak.lock()) self->folderEntriesDidChange(entries);
        });
    screen->observeNotifications();
    return screen;
}

// Covers a screen that goes away without viewDidDisappear having stopped the presenter.
FoldersViewController::~FoldersViewController() {
    if (presenter_) presenter_->stop();
}

// Called from create, so notices can arrive before the view is loaded: the handlers must cope with
// a null carousel_, and rebuild then refreshes the list alone. The observers are kept in
// observers_ with the screen.
void FoldersViewController::observeNotifications() {
    std::weak_ptr<FoldersViewController> weak = self<FoldersViewController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    // Hidden and shown folders and new covers are records, not files: the other screens say so.
    for (const char* name : {kFolderDidUpdateNotification, kFolderDidCreatedNotification, kFolderDidDeletedNotification})
        observers_.push_back(center.addObserver(name, nullptr, [weak](const platform::Notification& n) {
            auto self = weak.lock();
            if (!self) return;
            // This screen's own created and deleted notices are skipped, since createFolderBefore
            // and deleteFolder reload and rebuild themselves. Its own update notices do pass, as
            // does everything from another source.
            const auto notice = FolderNotice::from(n);
            if (notice.sourceIdentifier == self->presenter_->sourceIdentifier() && notice.name != kFolderDidUpdateNotification)
                return;
            // A folder deleted elsewhere (the sidebar) while its cover is in sight slides
            // away first, as one deleted here does, then leaves the carousel.
            if (notice.name == kFolderDidDeletedNotification && notice.folder && self->carousel_)
                for (std::size_t i = 0; i < self->items_.size(); ++i)
                    if (self->items_[i].isUserFolder() && self->items_[i].url() == *notice.folder &&
                        self->carousel_->coverViewAtIndex(i)) {
                        // The listing is left alone until the animation completes. Reloading it at
                        // once would take the cover out of the carousel before it could slide,
                        // which is also why the loop returns here instead of reaching the reload
                        // below.
                        std::weak_ptr<FolderCarouselView> carousel = self->carousel_;
                        platform::View::animate(
                            0.25, [carousel, i] { if (auto shown = carousel.lock()) shown->pushDeleteAnimation(i); },
                            [weak](bool) {
                                auto self = weak.lock();
                                if (!self) return;
                                self->presenter_->sections()[0]->reloadData();
                                self->rebuild();
                            });
                        return;
                    }
            // The section must read the disk again first, because rebuild takes the folders from
            // the section as it stands.
            self->presenter_->sections()[0]->reloadData();
            self->rebuild();
        }));
    // A highlight closed here or in the sidebar leaves the carousel.
    observers_.push_back(center.addObserver(kHighlightsDidChangeNotification, nullptr, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->rebuild();
    }));
    observers_.push_back(observeLanguageChange([weak] {
        if (auto self = weak.lock()) self->readTexts();
    }));
}

// Sets the texts again after a change of language. The delete and price buttons are missing from
// the table because applyOptions chooses their titles, and both branches at the end reach it.
// While the presenter is stopped the covers are left as they are; the rebuild in viewWillAppear
// comes later.
void FoldersViewController::readTexts() {
    if (!toolBar_) return;
    titleLabel_->setText(localizedValue("Folders"));
    const std::pair<platform::Button*, const char*> fixed[] = {
        {newFolderButton.get(), "New folder"}, {renameButton.get(), "Rename"},  {coverButton.get(), "Cover"},
        {shareButton.get(), "Share PDF"},      {sharingButton.get(), "Sharing"}, {highlightTrailerButton.get(), "Trailer"},
        {highlightCloseButton.get(), "Close"}};
    for (const auto& [button, title] : fixed) button->setTitle(localizedValue(title), platform::ControlStateNormal);
    // The covers' titles (each cover read again) and the buttons that depend on the
    // centred folder.
    if (presenter_->isStarted()) rebuild(false);
    else applyOptions();
}

void FoldersViewController::loadView() {
    auto root = platform::View::make();
    root->setBackgroundColor(style::foldersGround());
    setView(root);
}

// Builds the view tree from back to front: background, shade, carousel, tabs, title, sidebar
// button, tool bar. The order of the addSubview calls is the stacking order, so moving one can
// cover another. The closures given to the carousel and the buttons hold the screen weakly because
// the screen owns those views.
void FoldersViewController::viewDidLoad() {
    // Behind the carousel, the centred folder's background, shaded so the covers and
    // their titles stay the brightest things on screen.
    auto blending = platform::View::make<DrawablesBlendingView>();
    background_ = std::make_unique<FolderCarouselBackground>(blending);
    view()->addSubview(blending);
    backgroundShade_ = platform::View::make();
    backgroundShade_->setBackgroundColor(style::foldersGround().withAlpha(0.78));
    view()->addSubview(backgroundShade_);
    carousel_ = platform::View::make<FolderCarouselView>();
    carousel_->setVertical(Config::isVerticalDisplay());
    std::weak_ptr<FoldersViewController> weak = self<FoldersViewController>();
    // The background has no scroll position of its own: it reads the carousel's at each move, so
    // this call keeps the two together.
    carousel_->didScroll = [weak] {
        if (auto self = weak.lock()) self->background_->update(*self->carousel_);
    };
    carousel_->configureCover = [weak](FolderCoverView& cover, std::size_t index) {
        if (auto self = weak.lock()) self->configureCover(cover, index);
    };
    // A folder's title is on its cover; the special covers have title views above them
    // on a wide window, and none on a narrow one.
    carousel_->titleAt = [](std::size_t) { return std::string(); };
    // The carousel asks these questions by index, and the answers come from items_. This is why
    // rebuild replaces items_ before it tells the carousel to reload; the bounds check covers an
    // index the present list does not have.
    carousel_->hasTitleView = [weak](std::size_t index) {
        auto self = weak.lock();
        return self && !self->carousel_->isVertical() && index < self->items_.size() && self->items_[index].title();
    };
    carousel_->titleViewNeedsButtons = [weak](std::size_t index) {
        auto self = weak.lock();
        return self && index < self->items_.size() && self->items_[index].needsButtons();
    };
    carousel_->configureTitleView = [weak](CollectionTitlesReusableView& view, std::size_t index) {
        if (auto self = weak.lock()) self->configureTitleView(view, index);
    };
    // The index is ignored and the centred cover is opened, by the same path as the Return key and
    // the pinch.
    carousel_->didSelect = [weak](std::size_t) {
        if (auto self = weak.lock()) self->selectCentred();
    };
    // Keeps what depends on the centred cover in step with it: the tool bar, the watched folders,
    // the remembered folder and the selected tab. During a rebuild the carousel may change its
    // centre by itself, and rebuilding_ stops such a move from overwriting the remembered folder.
    // Special covers other than the trash are not remembered.
    carousel_->centredIndexDidChange = [weak](std::size_t) {
        auto self = weak.lock();
        if (!self) return;
        self->applyOptions();
        self->watchVisibleCovers();
        // The cover the user brought to the centre is where the next carousel opens.
        if (auto item = self->centredItem();
            item && !self->rebuilding_ && (item->isUserFolder() || item->kind == FolderItem::Kind::Trash))
            setLastFocusedFolderURL(item->url());
        if (self->shortcutBar_) self->shortcutBar_->update(self->carousel_->centredIndex());
    };
    // A coasting scroll and an animated one end through different callbacks, so both lead to
    // carouselDidComeToRest. The isDragging check leaves out a carousel the finger has caught
    // again, which is not at rest.
    carousel_->didEndDecelerating = [weak](platform::ScrollView& scroll) {
        if (auto self = weak.lock(); self && !scroll.isDragging()) self->carouselDidComeToRest();
    };
    carousel_->didEndScrollingAnimation = [weak](platform::ScrollView&) {
        if (auto self = weak.lock()) self->carouselDidComeToRest();
    };
    view()->addSubview(carousel_);
    shortcutBar_ = std::make_unique<FolderShortcutBar>([weak](std::size_t index) {
        if (auto self = weak.lock()) self->carousel_->scrollToIndex(index, true);
    });
    view()->addSubview(shortcutBar_->control());
    // The recognizer is kept in pinch_ as well as on the carousel, because pinchFolder has to
    // cancel it when a pinch may not open anything.
    pinch_ = platform::PinchGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        auto& pinch = static_cast<platform::PinchGestureRecognizer&>(r);
        if (auto self = weak.lock()) self->pinchFolder(pinch.state(), pinch.scale, pinch.velocity);
    });
    pinch_->name = "folder-pinch";
    carousel_->addGestureRecognizer(pinch_);
    titleLabel_ = style::label(28, true, platform::ViewColor::white());
    titleLabel_->setText(localizedValue("Folders"));
    view()->addSubview(titleLabel_);
    // Asks for a layout when the button changes, because the title moves with it: it starts at 56
    // beside the button and at 24 without it.
    sidebarButton_ = std::make_unique<SidebarOpenButton>(self<FoldersViewController>(), platform::ViewColor::white(), [weak] {
        if (auto s = weak.lock(); s && s->isViewLoaded()) s->view()->setNeedsLayout();
    });
    view()->addSubview(sidebarButton_->button());

    toolBar_ = platform::View::make();
    newFolderButton = style::toolButton("New folder", [weak] { if (auto s = weak.lock()) s->createFolder(); });
    renameButton = style::toolButton("Rename", [weak] { if (auto s = weak.lock()) s->renameFolder(); });
    coverButton = style::toolButton("Cover", [weak] { if (auto s = weak.lock()) s->editFolder(); });
    shareButton = style::toolButton("Share PDF", [weak] { if (auto s = weak.lock()) s->shareFolder(); });
    deleteButton = style::toolButton("Delete", [weak] { if (auto s = weak.lock()) s->trash(); });
    sharingButton = style::toolButton("Sharing", [weak] { if (auto s = weak.lock()) s->showSharing(); });
    // Looks the highlight up at the moment of the tap, not when the buttons are made, so one set
    // of buttons serves whichever highlight is centred. Gives null when the screen is gone,
    // nothing is centred or the centred cover is of another kind.
    auto centredHighlight = [weak]() -> std::shared_ptr<Highlight> {
        auto s = weak.lock();
        const auto item = s ? s->centredItem() : std::nullopt;
        return item ? item->highlight : nullptr;
    };
    highlightPriceButton = style::toolButton("App Store", [weak, centredHighlight] {
        auto s = weak.lock();
        if (auto h = centredHighlight(); h && s) HighlightActions::open(*h, *s);
    });
    highlightTrailerButton = style::toolButton("Trailer", [weak, centredHighlight] {
        auto s = weak.lock();
        if (auto h = centredHighlight(); h && s) HighlightActions::playTrailer(*h, *s);
    });
    highlightCloseButton = style::toolButton("Close", [centredHighlight] {
        if (auto h = centredHighlight()) HighlightActions::dismiss(*h);
    });
    // The buttons have no frames yet; applyOptions places the visible ones once
    // viewDidLayoutSubviews has given the bar its width.
    for (const auto& button : toolButtons()) toolBar_->addSubview(button);
    view()->addSubview(toolBar_);
    installDropHandler();
    // The view may load after the screen was told it appears.
    if (presenter_->isStarted()) {
        // In that case the rebuild in viewWillAppear stopped for lack of a view, and the sidebar
        // button did not exist to be started. Both are made up for here.
        rebuild();
        sidebarButton_->start();
    }
}

void FoldersViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // However the user came back here, no folder is open: the next launch opens the
    // library on the folders.
    setLastOpenedFolderURL(std::nullopt);
    // Started before the rebuild, because watchVisibleCovers returns at once while the presenter
    // is not running and no folder would be watched.
    presenter_->start();
    rebuild();
    if (sidebarButton_) sidebarButton_->start();
}

void FoldersViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Back on the carousel, whatever showed before (a folder, the community gallery):
    // the sidebar marks no row.
    postFolderNotification(kFolderDidSelectedNotification, std::nullopt, presenter_->sourceIdentifier());
}

// Undoes what appearing set going. The watchers need no restart of their own: the next
// viewWillAppear rebuilds, and its call to watchVisibleCovers hands them their folders again.
void FoldersViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    presenter_->stop();
    counts_->stop();
    entries_->stop();
    ViewControllerUtils::dismissHelpBubble(*this);
    if (sidebarButton_) sidebarButton_->stop();
}

// Tells both watchers which folders matter now: those in sight and up to two on either side of the
// centre. It is called again after each rebuild, layout and change of centre, and hands over a
// complete list each time.
void FoldersViewController::watchVisibleCovers() {
    if (!carousel_ || !presenter_->isStarted()) return;
    std::vector<Path> folders;
    // The trash is made the first time something goes into it.
    for (auto index : carousel_->visibleIndexes())
        if (index < items_.size() && (items_[index].isUserFolder() || items_[index].kind == FolderItem::Kind::Trash) &&
            itemExists(items_[index].url()))
            folders.push_back(items_[index].url());
    // The covers beside the centred one come into sight as the carousel pages.
    const auto centred = carousel_->centredIndex();
    // The indexes are unsigned, so going below zero wraps to a huge number that the bounds check
    // rejects. With cover 0 centred, covers 1 and 2 are left. A neighbour that is also visible
    // appears twice in the list.
    for (std::size_t index : {centred + 1, centred - 1, centred + 2, centred - 2})
        if (index < items_.size() && items_[index].isUserFolder()) folders.push_back(items_[index].url());
    counts_->watch(folders);
    followFolderEntries(folders);
}

// Adds the folders of other machines whether they have a cover or not. One that is left out of the
// listing has no cover to be found by, yet its marker must be noticed when it goes.
void FoldersViewController::followFolderEntries(const std::vector<Path>& shownFolders) {
    std::vector<Path> folders = shownFolders;
    folders.insert(folders.end(), otherMachinesFolders_.begin(), otherMachinesFolders_.end());
    entries_->watch(folders);
}

// The entries are files inside folders, so the parent path names the folder to update. Sets are
// used so that several entries of one folder in the same report lead to one update: two settings
// entries under one folder give one reload.
void FoldersViewController::folderEntriesDidChange(const std::vector<Path>& entries) {
    std::set<Path> marked, restyled;
    for (const auto& entry : entries) {
        if (LibraryLayout::isHiddenURL(entry)) marked.insert(entry.parent_path());
        else if (LibraryLayout::isFolderSettingsURL(entry)) restyled.insert(entry.parent_path());
    }
    for (const auto& folder : marked) updateVisibilityOfFolder(folder);
    for (const auto& folder : restyled) reloadFolderForSettingsChanges(folder);
}

void FoldersViewController::updateVisibilityOfFolder(const Path& folder) {
    // Folders elsewhere than directly under the listed directory are not in this section, so their
    // markers change nothing here. Folders with this machine as owner are passed over too, the
    // same division that rebuild uses for otherMachinesFolders_.
    if (!isEqualToURL(folder.parent_path(), presenter_->presentedItemURL())) return;
    if (isOwner(splitFolderName(folder.filename().string()).owner)) return;
    // The section's listing leaves such a folder out; comparing again inserts or removes it.
    presenter_->itemsDidChange(folder, std::nullopt);
}

// Redraws a folder's cover after its settings changed on disk. The stamp of the folder is read
// once and compared with the stamp its cover was drawn from, so a report about settings already
// shown costs no redraw. Covers out of sight are not touched here; rebuild checks the contents
// again.
void FoldersViewController::reloadFolderForSettingsChanges(const Path& folder) {
    if (!carousel_) return;
    const auto stamp = FolderCoverContent::settingsStampOfFolder(folder);
    std::vector<std::size_t> reloaded;
    for (auto index : carousel_->visibleIndexes()) {
        if (index >= items_.size() || !items_[index].isUserFolder() || items_[index].url() != folder) continue;
        if (carousel_->contentAtIndex(index).settingsStamp == stamp) continue;
        platform::logInfo("Reloading " + std::to_string(index));
        carousel_->reloadItem(index);
        reloaded.push_back(index);
    }
    // The background shows the new look too, not the picture it kept of the old one.
    background_->forget(reloaded);
    // forget alone drops the kept pictures; the update makes the background read the covers again
    // without waiting for a scroll.
    if (!reloaded.empty()) background_->update(*carousel_);
}

// Places everything for the present size and then carries out a pending focus. It may run many
// times, so each step has to be repeatable.
void FoldersViewController::viewDidLayoutSubviews() {
    const auto bounds = view()->bounds();
    const double bar = 56;
    // Updated first, since isShown decides where the title starts.
    sidebarButton_->update();
    sidebarButton_->button()->setFrame({12, 16, 40, 36});
    const double titleX = sidebarButton_->isShown() ? 56 : 24;
    titleLabel_->setFrame({titleX, 16, bounds.width() - titleX - 24, 36});
    // The tabs in the middle of the title row, on wide windows only.
    auto tabs = shortcutBar_->control();
    tabs->setHidden(carousel_->isVertical());
    // Leaves 140 free on each side: in a window 1000 wide the tabs get at most 720. Below 280 the
    // result is negative, which the frame's width turns into 0.
    const double tabsWidth = std::min(tabs->intrinsicContentSize().width, bounds.width() - 2 * 140);
    tabs->setFrame({(bounds.width() - tabsWidth) / 2, 16, std::max(0.0, tabsWidth), 36});
    background_->view()->setFrame(bounds);
    backgroundShade_->setFrame(bounds);
    // The carousel fills what the title row and the tool bar leave: a view 768 high gives 768 - 60
    // - 56 = 652, and one too low for both gives 0 instead of a negative height.
    carousel_->setFrame({0, 60, bounds.width(), std::max(0.0, bounds.height() - 60 - bar)});
    toolBar_->setFrame({0, bounds.height() - bar, bounds.width(), bar});
    // Comes after the tool bar's frame is set, because the buttons are centred in its width.
    applyOptions();
    // A focus request is served once, after the carousel has its new frame. It is cleared even
    // when no item matches, so that a later layout does not pull the user back to it.
    if (focusedURL_) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (isEqualToUbiquitousURL(items_[i].url(), *focusedURL_)) carousel_->scrollToIndex(i, false);
        focusedURL_.reset();
    }
    watchVisibleCovers();
}

// Only stores the wish: the scroll happens in the next layout. Without a view the URL waits for
// the first rebuild or layout.
void FoldersViewController::setFocusedURL(std::optional<Path> url) {
    focusedURL_ = std::move(url);
    if (isViewLoaded()) view()->setNeedsLayout();
}

// Brings items_, carousel, background, tool bar, watchers and tabs into line with the presenter's
// present listing. It does not make the presenter read the disk, so callers that changed files
// call reloadData on the section first. With keepUnchangedCovers and the same items in the same
// order, covers that are still current are kept; otherwise everything is read anew. The last steps
// need the final centred index, so they follow the scroll.
void FoldersViewController::rebuild(bool keepUnchangedCovers) {
    const auto highlight = HighlightActions::current();
    auto items = listedItems(highlight);
    // Read before items_ is replaced: it takes the carousel's index into the old list, which may
    // name another folder in the new one.
    const auto centred = centredItem();
    // Coming back to the same list (from the folder settings, a folder, the sidebar's
    // screens) keeps the covers and the background as they were drawn, and reads again
    // only the covers whose folder changed on disk meanwhile.
    const bool sameList = keepUnchangedCovers && isViewLoaded() && carousel_->count() == items.size() &&
                          items_.size() == items.size() &&
                          std::equal(items.begin(), items.end(), items_.begin(),
                                     [](const FolderItem& a, const FolderItem& b) { return a.isSameItem(b); });
    // From here on the carousel's callbacks answer from the new list, so this must come before the
    // carousel is refreshed or reloaded.
    items_ = std::move(items);
    // Another machine's folders, those it keeps to itself included: their markers come
    // and go while the app runs.
    otherMachinesFolders_.clear();
    for (const auto& folder : LibraryLayout::userFolders(presenter_->presentedItemURL()))
        if (!isOwner(splitFolderName(folder.filename().string()).owner)) otherMachinesFolders_.push_back(folder);
    // Without a view the list alone is kept up to date; viewDidLoad rebuilds once there is a
    // carousel to fill.
    if (!isViewLoaded()) return;
    // Set while the carousel is reloaded and scrolled from here, so that a change of centre on the
    // way is not stored as the folder the user last looked at.
    rebuilding_ = true;
    if (sameList) {
        // The carousel asks for each cover whether its content still fits, and the indexes it
        // returns go to the background, which drops its pictures of them.
        background_->forget(carousel_->refreshContents([this](std::size_t index, const FolderCoverContent& content) {
            return index < items_.size() && content.isCurrent(items_[index]);
        }));
    } else {
        // The reader keeps its own copy of the list. Should it be called after a later rebuild, an
        // index still means the folder it meant when this reload was made.
        auto snapshot = items_;
        background_->reset();
        carousel_->reloadData(items_.size(), [snapshot](std::size_t index) { return FolderCoverContent::read(snapshot[index]); });
    }
    // The same folder stays centred; a new list starts on the folder last centred, else
    // on the first user folder (an empty library on its new-folder cover).
    std::optional<Path> keep = focusedURL_;
    // A requested URL comes first, then the cover that was centred. The highlight and the
    // placeholder are not held on to: the placeholder leaves the list as soon as a folder exists,
    // and the choice below then finds that folder.
    if (!keep && centred && startedOnFolder_ && centred->kind != FolderItem::Kind::Highlight &&
        centred->kind != FolderItem::Kind::NewFolder)
        keep = centred->url();
    const auto firstFolder = std::find_if(items_.begin(), items_.end(), [](const FolderItem& i) {
        return i.isUserFolder() || i.kind == FolderItem::Kind::NewFolder;
    });
    // The remembered folder counts until the carousel has once had a user folder to start on, and
    // only while it is still listed. A deleted folder is thus passed over and the first folder is
    // taken instead.
    if (!keep && !startedOnFolder_)
        if (const auto last = lastFocusedFolderURL())
            if (std::any_of(items_.begin(), items_.end(), [&](const FolderItem& i) {
                    return (i.isUserFolder() || i.kind == FolderItem::Kind::Trash) && isEqualToUbiquitousURL(i.url(), *last);
                }))
                keep = last;
    if (!keep && firstFolder != items_.end()) keep = firstFolder->url();
    // Stays true once set. The placeholder does not set it, so a library that starts empty still
    // counts as not started when its first folder arrives.
    startedOnFolder_ = startedOnFolder_ || (firstFolder != items_.end() && firstFolder->isUserFolder());
    // Scrolls without animation, as the list may have shifted under the centred cover: a folder
    // inserted before it moves it from index 3 to 4, and the view should seem to stand still.
    if (keep) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (isEqualToUbiquitousURL(items_[i].url(), *keep)) carousel_->scrollToIndex(i, false);
    }
    // Cleared before the calls below, which work from the index now centred.
    rebuilding_ = false;
    applyOptions();
    watchVisibleCovers();
    background_->update(*carousel_);
    shortcutBar_->reload(items_, items_.empty() ? std::nullopt : std::optional(carousel_->centredIndex()));
    // The highlight read at the top is the one listed, so the same object is announced; asking
    // again here could give another.
    showHighlight(highlight);
}

// Sets up a cover view for the item at an index. Views are reused, so text colour, owner, handlers
// and badge must be set or cleared on each path, or a special cover could keep what a folder left
// on it. An index past the list is treated like a special cover.
void FoldersViewController::configureCover(FolderCoverView& cover, std::size_t index) {
    // Every handler is set or cleared each time: the view may have shown another folder.
    cover.clearHandlers();
    const bool folder = index < items_.size() && items_[index].isUserFolder();
    cover.setOwnerTextColor(Qt::white);
    // Another machine's folders read in a warmer white; the special covers have no owner.
    cover.setTextColor(folder ? QColor(255, 226, 170) : QColor(Qt::white));
    cover.setOwner(cover.content().owner);
    std::weak_ptr<FoldersViewController> weak = self<FoldersViewController>();
    // Makes a handler from a method of the screen. A tap on a cover beside the centre brings that
    // cover to the centre and runs nothing; the method runs when the cover is centred already,
    // which matters because these methods act on the centred item and take no index.
    auto onCentred = [weak, index](void (FoldersViewController::*action)()) {
        return [weak, index, action] {
            auto self = weak.lock();
            if (!self) return;
            self->performBlockForIndex(index, [weak, action] {
                if (auto self = weak.lock()) ((*self).*action)();
            });
        };
    };
    // The community cover's help tells what the community is and how to post to it.
    if (index < items_.size() && items_[index].kind == FolderItem::Kind::Community)
        cover.setHelpHandler(onCentred(&FoldersViewController::showCommunityHelp));
    if (!folder) return;
    // Copied, since the handlers below live longer than this call and items_ may be replaced
    // before a tap.
    const Path url = items_[index].url();
    cover.setSettingsHandler(onCentred(&FoldersViewController::editFolder));
    cover.setTitleLabelTapHandler(onCentred(&FoldersViewController::renameFolder));
    cover.setHelpHandler(onCentred(&FoldersViewController::showHelp));
    // The cloud badge only while the library is synced.
    const auto badge = CloudSettingsViewController::isFolderSharingAvailable() ? CloudBadge::folderSettingsImageName(url)
                                                                             : std::nullopt;
    // Also set when there is no badge, which clears the image a reused view may still carry.
    cover.setCloudImageName(badge);
    if (!badge) return;
    // Unlike the other handlers this one works on a cover that is not centred, because it carries
    // the folder's URL with it.
    cover.setCloudHandler([weak, url] {
        auto self = weak.lock();
        if (!self) return;
        // When the panel reports back, the cover is looked for by URL and not by its old index,
        // since the list may have been rebuilt meanwhile. A folder without a visible cover needs
        // nothing now: configureCover reads the badge when it is shown.
        CloudSettingsViewController::presentPanelForFolder(*self, url, self->presenter_, [weak, url] {
            auto self = weak.lock();
            if (!self || !self->carousel_) return;
            for (std::size_t i = 0; i < self->items_.size(); ++i)
                if (self->items_[i].url() == url)
                    if (auto shown = self->carousel_->coverViewAtIndex(i))
                        shown->setCloudImageName(CloudBadge::folderSettingsImageName(url));
        });
    });
}

// Connects drags over the carousel with the library. The handler answers which folder lies under a
// point, gets the operations and the presenter through weak lookups, and reports the target so
// that its cover can be marked.
void FoldersViewController::installDropHandler() {
    std::weak_ptr<FoldersViewController> weak = self<FoldersViewController>();
    dropHandler_ = std::make_shared<SidebarDropHandler>();
    // The folder (or the trash) whose cover lies under the drag, none elsewhere.
    dropHandler_->folderAt = [weak](platform::Point location, platform::View& view) -> std::optional<Path> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        // The drag's location is in the coordinates of the view it was reported for, while the
        // cover frames are in the carousel's, so the point is converted before the comparison.
        const auto at = self->carousel_->convertPointFrom(location, &view);
        for (auto index : self->carousel_->visibleIndexes()) {
            auto cover = self->carousel_->coverViewAtIndex(index);
            if (!cover || !cover->frame().contains(at) || index >= self->items_.size()) continue;
            const auto& item = self->items_[index];
            // Other covers, such as the highlight or a learning page, take no drop: the search
            // goes on and ends without a folder.
            if (item.isUserFolder() || item.kind == FolderItem::Kind::Trash) return item.url();
        }
        return std::nullopt;
    };
    dropHandler_->useLibraryActions(
        [weak]() -> FolderOperations* {
            auto self = weak.lock();
            return self ? self->operations_.get() : nullptr;
        },
        [weak]() -> Presenter {
            auto self = weak.lock();
            return self ? self->presenter_ : nullptr;
        });
    // The cover a drop would go into sinks as if pressed.
    auto mark = [weak](const std::optional<Path>& folder) {
        auto self = weak.lock();
        if (!self) return;
        // Goes over the visible covers at each change, so marking the new target also clears the
        // old one. Without a folder, every visible cover is released.
        for (auto index : self->carousel_->visibleIndexes())
            if (auto cover = self->carousel_->coverViewAtIndex(index); cover && index < self->items_.size())
                cover->setHighlighted(folder && self->items_[index].url() == *folder);
    };
    dropHandler_->targetDidChange = mark;
    dropInteraction_ = LibraryDropInteraction::make(dropHandler_, carousel_);
    // Only the end of the highlight is handled here, to release the last marked cover;
    // targetDidChange does the marking during the drag.
    dropInteraction_->highlightAction = [mark](bool on) {
        if (!on) mark(std::nullopt);
    };
}

// Runs the block at once for the centred cover. For another cover it only scrolls there, and the
// block is dropped, not run on arrival: the user taps again.
void FoldersViewController::performBlockForIndex(std::size_t index, const std::function<void()>& block) {
    if (!carousel_ || index >= carousel_->count()) return;
    if (index == carousel_->centredIndex()) return block();
    carousel_->scrollToIndex(index, true);
}

void FoldersViewController::showHelp() {
    // The presenter of help groups is a hook that may be empty, in which case a tap on help does
    // nothing.
    if (auto& present = ViewControllerUtils::helpGroupPresenter()) present(*this, "folders.main");
}

void FoldersViewController::showCommunityHelp() {
    if (auto& present = ViewControllerUtils::helpGroupPresenter()) present(*this, kCommunityHelpGroup);
}

// Called at the end of each rebuild, but willShow should run once for a highlight and not again
// for each refresh. The comparison is by pointer, so a new object with the same contents counts as
// another highlight.
void FoldersViewController::showHighlight(const std::shared_ptr<Highlight>& highlight) {
    if (!highlight || highlight == shownHighlight_) return;
    shownHighlight_ = highlight;
    std::weak_ptr<FoldersViewController> weak = self<FoldersViewController>();
    // Shown: its days start; its cover and price button follow the price once known.
    HighlightActions::willShow(*highlight, [weak, highlight] {
        auto self = weak.lock();
        if (!self || !self->carousel_) return;
        // The answer may come after the list was rebuilt, so the cover is searched for again. If
        // the highlight has left the list, no cover is reloaded.
        for (std::size_t i = 0; i < self->items_.size(); ++i)
            if (self->items_[i].highlight == highlight) self->carousel_->reloadItem(i);
        self->applyOptions();
    });
}

// The order here is the order of the buttons from left to right in applyOptions. A button left out
// would neither be added to the tool bar nor placed.
std::vector<std::shared_ptr<platform::Button>> FoldersViewController::toolButtons() const {
    return {newFolderButton,      renameButton,           coverButton,         shareButton, deleteButton, sharingButton,
            highlightPriceButton, highlightTrailerButton, highlightCloseButton};
}

// Returns a copy, so callers may keep the item while a rebuild replaces the list. The bounds check
// is needed because the carousel and items_ can differ in length for a moment, when rebuild has
// replaced the one and not yet the other.
std::optional<FolderItem> FoldersViewController::centredItem() const {
    if (!carousel_ || items_.empty()) return std::nullopt;
    const auto index = carousel_->centredIndex();
    if (index >= items_.size()) return std::nullopt;
    return items_[index];
}

// With nothing centred the options are 0, which hides the buttons that depend on them and leaves
// out the matching keys.
std::uint64_t FoldersViewController::mainFolderOptions() const {
    const auto item = centredItem();
    return item ? item->options() : 0;
}

// Shows the tool buttons that fit the centred cover and closes the gaps between them. The options
// come from the item and the highlight's buttons from the highlight itself. It returns before the
// tool bar exists, so it may be called at any time.
void FoldersViewController::applyOptions() {
    if (!toolBar_) return;
    const auto options = mainFolderOptions();
    newFolderButton->setHidden(!(options & FolderItemOptionCreate));
    renameButton->setHidden(!(options & FolderItemOptionEdit));
    coverButton->setHidden(!(options & FolderItemOptionEdit));
    shareButton->setHidden(!(options & FolderItemOptionShare));
    deleteButton->setHidden(!(options & (FolderItemOptionDelete | FolderItemOptionEmptyTrash)));
    sharingButton->setHidden(!(options & FolderItemOptionEdit) || !CloudSettingsViewController::isFolderSharingAvailable());
    deleteButton->setTitle(localizedValue(options & FolderItemOptionEmptyTrash ? "Empty" : "Delete"),
                           platform::ControlStateNormal);
    const auto item = centredItem();
    const auto highlight = item ? item->highlight : nullptr;
    // The price needs a link to open and the trailer one to play; closing is offered for every
    // highlight.
    highlightPriceButton->setHidden(!highlight || !highlight->url());
    highlightTrailerButton->setHidden(!highlight || !highlight->trailerURL());
    highlightCloseButton->setHidden(!highlight);
    if (highlight) highlightPriceButton->setTitle(localizedValue(HighlightActions::priceTitle(*highlight)), platform::ControlStateNormal);
    // The visible buttons side by side, centred.
    std::vector<std::shared_ptr<platform::Button>> shown;
    for (const auto& button : toolButtons())
        if (!button->isHidden()) shown.push_back(button);
    const double width = 112, gap = 8;
    // With no button shown, size() - 1 would wrap round, hence the check. Four buttons take 4 *
    // 112 + 3 * 8 = 472; in a bar 1000 wide the first stands at 264 and the next at 384, 504 and
    // 624.
    double x = (toolBar_->bounds().width() - (shown.size() * width + (shown.empty() ? 0 : (shown.size() - 1) * gap))) / 2;
    for (const auto& button : shown) {
        button->setFrame({x, 8, width, 40});
        x += width + gap;
    }
}

void FoldersViewController::showSharing() {
    const auto item = centredItem();
    // Checks again what applyOptions checked for the button, since availability may have changed
    // after the button was last shown or hidden.
    if (!item || !item->isUserFolder() || !CloudSettingsViewController::isFolderSharingAvailable()) return;
    CloudSettingsViewController::presentPanelForFolder(*this, item->url(), presenter_);
}

void FoldersViewController::createFolder() {
    // Ordered just before the centred folder.
    std::optional<Path> before;
    // A special cover in the centre gives no folder to order by, so the operation gets an empty
    // value.
    if (auto item = centredItem(); item && item->isUserFolder()) before = item->url();
    createFolderBefore(before);
}

// Makes a folder and brings its cover to the centre. The path is returned at once, while
// completion and errors arrive later. The view takes no touches in between, so a second tap cannot
// start another folder; the completion turns touches on again before it shows an error, so a
// failure does not leave the screen locked.
void FoldersViewController::createFolderBefore(const std::optional<Path>& before) {
    std::weak_ptr<FoldersViewController> weak = self<FoldersViewController>();
    view()->setUserInteractionEnabled(false);
    const Path folder = operations_->createNewFolder(before, [weak](platform::ErrorPtr error) {
        auto self = weak.lock();
        if (!self) return;
        self->view()->setUserInteractionEnabled(true);
        if (error) return FolderOperationDialogs::presentError(*self, error);
    });
    // Waits until the presenter has dealt with the changes it has pending, then goes to the main
    // queue, because the rebuild and the animation touch views.
    presenter_->afterPendingChanges([weak, folder] {
        platform::DispatchQueue::main()->async([weak, folder] {
            auto self = weak.lock();
            if (!self) return;
            self->presenter_->sections()[0]->reloadData();
            // Set just for this rebuild, where it outranks the cover centred so far, and cleared
            // straight after so that the next layout does not scroll to it again.
            self->focusedURL_ = folder;
            self->rebuild();
            self->focusedURL_.reset();
            // The new cover grows in where it now stands, centred.
            for (std::size_t i = 0; i < self->items_.size(); ++i)
                if (self->items_[i].url() == folder) self->carousel_->animateAppearance(i, 0.25, {});
        });
    });
}

void FoldersViewController::renameFolder() {
    const auto item = centredItem();
    if (!item || !(item->options() & FolderItemOptionEdit)) return;
    std::weak_ptr<FoldersViewController> weak = self<FoldersViewController>();
    // The check for an existing name is asked for here, and its outcome comes back as NameTaken.
    // The other results that are not Done end without a message from this screen.
    FolderOperationDialogs::renameFolder(*this, *operations_, item->url(), FolderOperationCheckExisting,
                                         [weak](FolderRenameResult result, std::optional<Path> url) {
                                             auto self = weak.lock();
                                             if (!self) return;
                                             if (result == FolderRenameResult::NameTaken)
                                                 return FolderOperationDialogs::presentError(
                                                     *self, libraryError(LibraryErrorCode::FolderExists));
                                             if (result != FolderRenameResult::Done || !url) return;
                                             // The folder has a new path, so the centred item
                                             // remembered under its old URL would no longer be
                                             // found. Focusing the new URL keeps the same folder
                                             // in the centre.
                                             self->presenter_->sections()[0]->reloadData();
                                             self->focusedURL_ = url;
                                             self->rebuild();
                                             self->focusedURL_.reset();
                                         });
}

// Removes the centred folder after the user has confirmed. Folder and index are taken at the
// start, because the dialog answers later and the centre may have moved by then.
void FoldersViewController::deleteFolder() {
    const auto item = centredItem();
    if (!item || !(item->options() & FolderItemOptionDelete)) return;
    const Path folder = item->url();
    const std::size_t index = carousel_->centredIndex();
    std::weak_ptr<FolderCarouselView> carousel = carousel_;
    // The cover slides away while the user decides, and comes back unless it went.
    auto slideBack = [carousel, index] {
        if (auto shown = carousel.lock()) platform::View::animate(0.25, [shown, index] { shown->popDeleteAnimation(index); });
    };
    // Starts before the dialog is presented. From here on each result must either take the cover
    // out of the list or slide it back, or it would stay pushed away.
    platform::View::animate(0.25, [this, index] { carousel_->pushDeleteAnimation(index); });
    std::weak_ptr<FoldersViewController> weak = self<FoldersViewController>();
    FolderOperationDialogs::removeFolder(
        *this, *operations_, folder, FolderOperationConfirm | FolderOperationAllowHide | FolderOperationAllowDelete,
        [weak, folder, slideBack](FolderRemovalResult result) {
            auto self = weak.lock();
            if (!self) return;
            switch (result) {
            case FolderRemovalResult::Deleted:
                // The cover goes with the rebuild, so it is not slid back; the rebuild then
                // chooses what to centre.
                self->presenter_->sections()[0]->reloadData();
                self->rebuild();
                break;
            // The dialog only reports this choice and the hiding is done here. The cover is not
            // brought back, as its folder is to leave the carousel.
            case FolderRemovalResult::Hide:
                self->operations_->setFolderHidden(folder, true);
                break;
            // This result and the two failures after it differ in the message shown; in each the
            // folder is still there, so its cover returns.
            case FolderRemovalResult::Kept:
                slideBack();
                FolderOperationDialogs::presentError(*self, libraryError(LibraryErrorCode::FolderKeptForSync));
                break;
            case FolderRemovalResult::Failed:
                slideBack();
                FolderOperationDialogs::presentError(*self, libraryError(LibraryErrorCode::FolderNotEmptied));
                break;
            case FolderRemovalResult::KeptWithFiles:
                slideBack();
                FolderOperationDialogs::presentError(*self, libraryError(LibraryErrorCode::FolderKeptWithFiles));
                break;
            case FolderRemovalResult::Cancelled: slideBack(); break;
            }
        });
}

// Empties the trash, after a question unless it is empty already. The work is wrapped in run so
// that both ways share it, and run looks the screen up again because the user may answer late.
void FoldersViewController::emptyTrash() {
    std::weak_ptr<FoldersViewController> weak = self<FoldersViewController>();
    auto run = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->operations_->emptyTrash([weak](platform::ErrorPtr error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) return FolderOperationDialogs::presentError(*self, error);
            // The trash is cover 0: listedItems puts it first on a wide window, and a narrow list
            // has no trash cover. A change of that order must be followed here.
            self->carousel_->reloadItem(0);
        });
    };
    // The trash slides away while the user decides, and comes back whatever the answer:
    // the cover stays, only its drawings go.
    const std::size_t index = carousel_->centredIndex();
    platform::View::animate(0.25, [this, index] { carousel_->pushDeleteAnimation(index); });
    auto slideBack = [weak, index] {
        auto self = weak.lock();
        if (self && self->carousel_)
            platform::View::animate(0.25, [self, index] { self->carousel_->popDeleteAnimation(index); });
    };
    // An empty trash needs no question. The operation still runs, and its completion reads the
    // cover again.
    if (LibraryLayout::isEmptyFolder(LibraryLayout::trashURL())) {
        slideBack();
        return run();
    }
    auto alert = platform::AlertController::alertControllerWithTitle(
        localizedValue("Delete"), localizedValue("Do you want to empty the trash folder ?"));
    alert->addAction(platform::AlertAction::actionWithTitle(localizedValue("Cancel"), platform::AlertActionStyle::Cancel,
                                                            [slideBack](platform::AlertAction&) { slideBack(); }));
    // Slides the cover back before the work starts, so it is in place whether the operation
    // succeeds or fails.
    auto empty = platform::AlertAction::actionWithTitle(localizedValue("Delete"), platform::AlertActionStyle::Destructive,
                                                        [run, slideBack](platform::AlertAction&) {
                                                            slideBack();
                                                            run();
                                                        });
    alert->addAction(empty);
    alert->setPreferredAction(empty);
    presentViewController(alert, true);
}

// Writes the centred folder as a PDF in a temporary directory and offers it in a share panel. The
// file is written first, because a folder without drawings should give a message and no panel.
void FoldersViewController::shareFolder() {
    const auto item = centredItem();
    if (!item || !(item->options() & FolderItemOptionShare)) return;
    const Path folder = item->url();
    const Path directory = Path(platform::AppPaths::temporaryDirectory()) / "Shared PDF";
    std::error_code error;
    // With an error_code the call does not throw, and a directory that exists from an earlier
    // share is no error.
    std::filesystem::create_directories(directory, error);
    lastSharedPDF_ = FolderPDF::write(folder, directory);
    if (!lastSharedPDF_) {
        FolderOperationDialogs::presentMessage(*this, localizedValue("Share"),
                                               localizedValue("This folder has no drawing to put in a PDF."));
        return;
    }
    auto sheet = platform::ActivityViewController::create({std::make_shared<FolderPDFSource>(*lastSharedPDF_)});
    // The variable may be unset or empty, in which case the panel keeps its own save location.
    if (const char* home = std::getenv("HOME"); home && *home) sheet->saveRoot = home;
    // A short list of what the PDF can go to, not a whole window.
    sheet->cancelTitle = localizedValue("Cancel");
    sheet->preferredContentSize = platform::Size(320, sheet->fittingHeight());
    style::presentCentredPanel(*this, sheet);
}

void FoldersViewController::editFolder() {
    const auto item = centredItem();
    // openSettings is a callback given from outside; while it is not set, neither the button nor
    // the key does anything.
    if (item && (item->options() & FolderItemOptionEdit) && openSettings) openSettings(item->url());
}

// Builds the list whose indexes the whole screen uses. On a wide window with a highlight and two
// folders it is trash, highlight, folder, folder, then the learning pages. It reads the highlight
// from its argument, so rebuild lists and announces the same one.
std::vector<FolderItem> FoldersViewController::listedItems(const std::shared_ptr<Highlight>& highlight) const {
    std::vector<FolderItem> items;
    const bool narrow = Config::isVerticalDisplay();
    // A narrow window starts on the community and the activities; a wide one on the
    // trash and the highlight, and ends on the learning pages.
    if (narrow) {
        items.push_back(FolderItem::community());
        items.push_back(FolderItem::activities());
    } else {
        items.push_back(FolderItem::trash());
        if (highlight) items.push_back(FolderItem::highlightItem(highlight));
    }
    // Remembers the length before the user folders are added. An unchanged length afterwards means
    // there were none, whatever number of special covers comes first.
    const std::size_t headers = items.size();
    for (const auto& item : presenter_->sections()[0]->allItems()) items.push_back(FolderItem::userFolder(item->url()));
    // A library without folders offers a placeholder cover that makes the first one.
    if (items.size() == headers) items.push_back(FolderItem::newFolder());
    if (!narrow)
        for (auto& learning : FolderItem::learningItems()) items.push_back(std::move(learning));
    return items;
}

// Fills the title view above a special cover. Missing texts become empty and an unknown colour
// becomes white, so a reused view does not keep those of another cover.
void FoldersViewController::configureTitleView(CollectionTitlesReusableView& view, std::size_t index) {
    if (index >= items_.size()) return;
    const auto& item = items_[index];
    const auto texts = [&](const char* colourName) {
        view.setTitle(localizedValue(item.title().value_or("")));
        view.setSubtitle(localizedValue(item.subtitle().value_or("")));
        view.setTextColor(platform::namedColor(colourName).value_or(platform::Color::white()));
    };
    switch (item.kind) {
    case FolderItem::Kind::Auxiliary: texts("auxiliary.titles"); break;
    case FolderItem::Kind::Activities: texts("activities.title"); break;
    case FolderItem::Kind::Community: texts("community.title"); break;
    case FolderItem::Kind::Highlight: {
        // The highlight's texts and buttons need the view with buttons, which
        // titleViewNeedsButtons asks for. With a plain view this case leaves everything as it is.
        auto buttons = dynamic_cast<CollectionTitlesButtonsReusableView*>(&view);
        if (!item.highlight || !buttons) break;
        const auto highlight = item.highlight;
        buttons->setTitle(localizedValue(highlight->title));
        buttons->setSubtitle(localizedValue(highlight->subtitle));
        buttons->setTextColor(platform::Color::fromHex(highlight->textColor).value_or(platform::Color::white()));
        // The highlight's subtitle reads as a second title line: the title's size, regular.
        auto subtitleFont = buttons->titleLabel->font();
        subtitleFont.setWeight(QFont::Normal);
        buttons->subtitleLabel->setFont(subtitleFont);
        std::weak_ptr<FoldersViewController> weak = self<FoldersViewController>();
        if (highlight->trailerURL()) {
            buttons->setLeftButtonTitle(localizedValue("Trailer"));
            buttons->setOnLeftClick([weak, highlight] { if (auto s = weak.lock()) HighlightActions::playTrailer(*highlight, *s); });
        } else {
            // Without a trailer there is nothing to offer on the left.
            buttons->setLeftButtonTitle(std::nullopt);
            // Cleared together with the title, since a reused view could still hold the action of
            // an earlier trailer.
            buttons->setOnLeftClick(nullptr);
        }
        buttons->rightButton->setTitleColor(platform::ViewColor::black(), platform::ControlStateNormal);
        buttons->setRightButtonTitle(localizedValue(HighlightActions::priceTitle(*highlight)));
        // The closure shares ownership of the highlight, so the button still works on the one it
        // was set up for after the list has changed.
        buttons->setOnRightClick([weak, highlight] { if (auto s = weak.lock()) HighlightActions::open(*highlight, *s); });
        break;
    }
    default: break;
    }
}

// True when this screen is what the navigation controller shows and no transition is running. A
// screen without such a parent gives false, so nothing is pushed from it.
bool FoldersViewController::isTopOfNavigation() const {
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(parentViewController());
    return navigation && navigation->topViewController().get() == this && !navigation->isTransitioning();
}

void FoldersViewController::navigateToAuxiliaryFolder(const AuxiliaryInfo& info) {
    // A second tap while the page is on its way does nothing.
    if (!isTopOfNavigation()) return;
    auto page = AuxiliaryItemsViewController::auxiliaryPageWithIdentifier(info.identifier);
    if (!page) return;
    // The cast cannot give null here: isTopOfNavigation has just found the parent to be a
    // navigation controller.
    std::dynamic_pointer_cast<platform::NavigationController>(parentViewController())->pushViewController(page, true);
}

// The one way to open a cover, shared by tap, Return and pinch. A highlight goes first and returns
// without a notification. For the rest the selection is announced, then the special kinds are
// handled, and what is left, a user folder, a filled trash or an existing activities folder, goes
// to openFolder.
void FoldersViewController::selectCentred() {
    const auto item = centredItem();
    if (!item) return;
    if (item->highlight) {
        HighlightActions::open(*item->highlight, *this);
        return;
    }
    // Sent before the kind is looked at, so it also goes out for a cover that then shows a message
    // or help. viewDidAppear takes the selection back with an empty one.
    postFolderNotification(kFolderDidSelectedNotification, item->url(), presenter_->sourceIdentifier());
    switch (item->kind) {
    case FolderItem::Kind::Auxiliary:
        if (item->info) navigateToAuxiliaryFolder(*item->info);
        return;
    case FolderItem::Kind::Community:
        if (isTopOfNavigation()) LibraryHooks::openCommunity()(*this);
        return;
    case FolderItem::Kind::Activities:
        // The activities folder once the day's activities have made it; until then its help.
        if (std::error_code error; std::filesystem::is_directory(item->url(), error)) break;
        if (auto& present = ViewControllerUtils::helpGroupPresenter()) present(*this, "folders.activities");
        return;
    default: break;
    }
    if (item->kind == FolderItem::Kind::Trash && LibraryLayout::isEmptyFolder(item->url()))
        return FolderOperationDialogs::presentError(*this, libraryError(LibraryErrorCode::TrashEmpty));
    if (item->kind == FolderItem::Kind::NewFolder) return createFolderFromPlaceholder(item->url());
    if (openFolder) openFolder(item->url());
}

// Makes the first folder from the placeholder cover. If something already exists at the
// placeholder's path, for instance because the list has not caught up yet, no second folder is
// made, but the bubble is still put away.
void FoldersViewController::createFolderFromPlaceholder(const Path& folder) {
    if (!itemExists(folder)) createFolderBefore(std::nullopt);
    // The user found the way to make a folder: the bubble about it is not needed again.
    if (auto info = HelpBubbleInfo::infoWithIdentifier(kNewFolderBubble)) info->disable();
    ViewControllerUtils::dismissHelpBubbleWithIdentifier(*this, kNewFolderBubble);
}

// Offers the new-folder bubble once the carousel stands still. It points at the plus icon of the
// cover, so the cover view must exist and the view must be in a window; otherwise the bubble waits
// for the next rest.
void FoldersViewController::carouselDidComeToRest() {
    const auto item = centredItem();
    if (!item || item->kind != FolderItem::Kind::NewFolder || !isViewLoaded() || !view()->window()) return;
    const auto cover = carousel_->coverViewAtIndex(carousel_->centredIndex());
    if (!cover) return;
    ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*this, kNewFolderBubble, cover->plusIconView);
}

// --- keys ---

std::vector<std::shared_ptr<platform::KeyCommand>> FoldersViewController::keyCommands() const {
    // Before the view is loaded there is no carousel to page and no centred cover, so no key is
    // offered.
    if (!carousel_) return {};
    std::weak_ptr<FoldersViewController> weak =
        std::const_pointer_cast<FoldersViewController>(self<FoldersViewController>());
    // Turns a method into an action that looks the screen up when the key is pressed. The const
    // cast above is needed because building the list is const while the actions change the screen.
    auto run = [weak](void (FoldersViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    FoldersKeyActions actions;
    actions.page = [weak](int step) {
        if (auto self = weak.lock()) self->pageCarousel(step);
    };
    actions.open = run(&FoldersViewController::selectCentred);
    actions.newFolder = run(&FoldersViewController::createNewFolderFromKeyboard);
    actions.rename = run(&FoldersViewController::renameFolder);
    actions.edit = run(&FoldersViewController::editFolder);
    actions.remove = run(&FoldersViewController::trash);
    return foldersKeyCommands(carousel_->isVertical(), mainFolderOptions(), actions);
}

// Moves one cover in the direction of the sign; the size of the step does not count. Comparing
// centred + 1 with the count avoids count - 1, which would wrap round for an empty carousel.
void FoldersViewController::pageCarousel(int step) {
    // Every cover counts, the trash and the highlight included; the ends stop it.
    const std::size_t centred = carousel_->centredIndex();
    if (step < 0 && centred > 0 && centred < carousel_->count()) carousel_->scrollToIndex(centred - 1, true);
    if (step > 0 && centred + 1 < carousel_->count()) carousel_->scrollToIndex(centred + 1, true);
}

void FoldersViewController::trash() {
    // The tool bar's Delete (or Empty) for the centred cover.
    const auto options = mainFolderOptions();
    // Deleting is tried first, so a cover offering both options would be deleted and not emptied.
    if (options & FolderItemOptionDelete) deleteFolder();
    else if (options & FolderItemOptionEmptyTrash) emptyTrash();
}

void FoldersViewController::createNewFolderFromKeyboard() {
    // The new-folder cover, when the list has one, comes to the centre first. The folder
    // takes no place of its own in the user's order: unlike the tool bar's New folder,
    // the key is not about the centred folder.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].kind == FolderItem::Kind::NewFolder) carousel_->scrollToIndex(i, false);
    createFolderBefore(std::nullopt);
}

// Passes a pinch to LibraryTransitions, which opens the centred cover through selectCentred. A
// pinch that may not open anything is cancelled as soon as it begins, so its later moves are not
// taken for an opening. Scales from 1 upwards count as opening; a scale of 0.8 passes false.
void FoldersViewController::pinchFolder(platform::GestureState state, double scale, double velocity) {
    // Only folders, the trash and the learning pages open under the fingers: a highlight,
    // the community and the activities open on a tap.
    if (auto item = centredItem(); item && (item->highlight || item->kind == FolderItem::Kind::Community ||
                                            item->kind == FolderItem::Kind::Activities)) {
        // Cancelled only in the Began state, so setting the state here does not act again on a
        // gesture that is further on or already over.
        if (pinch_ && pinch_->state() == platform::GestureState::Began) pinch_->setState(platform::GestureState::Cancelled);
        return;
    }
    // Fingers closing over the carousel open nothing.
    const bool followed = LibraryTransitions::shared()->followPinch(state, pinchOpeningProgress(scale), velocity,
                                                                    scale >= 1, [this] { selectCentred(); });
    if (!followed && pinch_ && pinch_->state() == platform::GestureState::Began)
        pinch_->setState(platform::GestureState::Cancelled);
}

}  // namespace lumigra::library
