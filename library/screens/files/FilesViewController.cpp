#include "library/screens/files/FilesViewController.h"

#include "app/config/Config.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "library/disk/LibraryNames.h"
#include "library/drop/LibraryDropInteraction.h"
#include "library/records/FolderInfo.h"
#include "library/screens/common/LibraryStyle.h"
#include "library/screens/files/FileCell.h"
#include "library/screens/files/CopyDragGestureRecognizer.h"
#include "library/screens/files/FileCreatorCell.h"
#include "library/screens/files/FilesDefaultImage.h"
#include "library/screens/files/CompactFilesViewControllerStateSelect.h"
#include "library/screens/files/FilesViewControllerStateBrowse.h"
#include "library/screens/files/FilesViewControllerStateDelete.h"
#include "library/screens/files/FilesViewControllerStateDrag.h"
#include "library/screens/files/FilesViewControllerStateMove.h"
#include "library/screens/files/FilesViewControllerStateShare.h"
#include "library/screens/files/FilesDragSource.h"
#include "library/screens/files/FilesDropButtons.h"
#include "library/screens/files/FilesDropHandler.h"
#include "library/screens/files/LastOpenedFolder.h"
#include "app/coredata/DisplayInfo.h"
#include "library/screens/common/LibraryNotifications.h"
#include "library/screens/files/ThumbnailCache.h"
#include "library/screens/files/TileRotation.h"
#include "platform/foundation/DispatchQueue.h"
#include "app/info/InfoPanelStack.h"
#include "app/preferences/screens/SettingsStack.h"
#include "platform/foundation/Log.h"
#include "platform/system/ApplicationState.h"
#include "platform/view/animation/Animation.h"
#include "library/screens/transitions/LibraryTransitions.h"
#include "platform/view/controls/Button.h"
#include "platform/view/core/TraitCollection.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/input/Touch.h"
#include "platform/view/input/TwoFingerGestureRecognizers.h"
#include "platform/view/core/Window.h"
#include "platform/view/navigation/NavigationController.h"
#include "ui/foundation/LanguageChange.h"
#include "ui/foundation/Localization.h"

#include <QImage>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace lumigra::library {

using platform::IndexPath;
using platform::Rect;
using platform::Size;

namespace {

// Drawings of our own formats, placeholders included; hidden leftovers of interrupted
// copies are not drawings.
bool isListedDrawing(const Path& path) {
    if (!isUbiquitous(path) && isHiddenName(path)) return false;
    return filePredicate(syncURL(path));
}

}  // namespace

std::shared_ptr<FilesViewController> FilesViewController::make(const Path& folderURL) {
    return platform::ViewController::make<FilesViewController>(folderURL);
}

FilesViewController::FilesViewController(Path folderURL) : folderURL_(std::move(folderURL)) {}

FilesViewController::~FilesViewController() {
    if (presenter_) presenter_->stop();
}

platform::Hook<void(FilesViewController&, FilesViewController::PaperCompletion)>& FilesViewController::paperSettingsHook() {
    static platform::Hook<void(FilesViewController&, PaperCompletion)> hook{
        [](FilesViewController&, PaperCompletion completion) { completion(Document::creationPaperSettings()); }};
    return hook;
}

void FilesViewController::setSortKey(const std::string& key) {
    sortKey_ = key;
    if (auto info = FolderInfo::folderInfoForFolderURL(folderURL_)) {
        info->setSortKey(key);
        FolderInfo::save();
    }
    if (!section_ || !presenter_) return;
    section_->updateSortDescriptors({{key, false}, {"lastPathComponent", true}}, false);
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    presenter_->reorderSection(0, [weak](std::vector<std::pair<std::size_t, std::size_t>>) {
        if (auto screen = weak.lock()) screen->reloadGrid();
    });
}

// --- structure ---

void FilesViewController::loadView() {
    auto root = platform::View::make<platform::View>();
    root->setBackgroundColor(platform::ViewColor::gray(0.985));
    titleBar_ = platform::View::make<FilesTitleBar>();
    layout_ = FilesLayout::make(false);
    collectionView_ = platform::CollectionView::create(Rect(), layout_);
    // A button on a tile ("Paper…" on the new-drawing tile) acts on its own: the grid's
    // tap, which would make a drawing at once, does not take its touches.
    for (const auto& recognizer : collectionView_->gestureRecognizers())
        if (auto tap = std::dynamic_pointer_cast<platform::TapGestureRecognizer>(recognizer))
            tap->shouldReceiveTouch = [](platform::GestureRecognizer&, const platform::Touch& touch) {
                for (auto view = touch.view.lock(); view; view = view->superview())
                    if (auto button = std::dynamic_pointer_cast<platform::Button>(view); button && button->isEnabled())
                        return false;
                return true;
            };
    collectionView_->setBackgroundColor(platform::ViewColor::clear());
    emptyLabel_ = platform::View::make<platform::Label>();
    emptyLabel_->setText(localizedValue("No drawings in this folder"));
    emptyLabel_->setFont(platform::systemFont(15));
    emptyLabel_->setTextColor(platform::ViewColor::gray(0.5));
    emptyLabel_->textAlignment = platform::TextAlignment::Center;
    emptyLabel_->setHidden(true);
    folderCover_ = std::make_unique<FilesFolderCover>();
    root->addSubview(folderCover_->view());
    root->addSubview(collectionView_);
    root->addSubview(emptyLabel_);
    root->addSubview(titleBar_);
    setView(root);
}

void FilesViewController::viewDidLoad() {
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    auto info = FolderInfo::folderInfoForFolderURL(folderURL_);
    sortKey_ = info && !info->sortKey().empty() ? info->sortKey() : FolderInfo::defaultSortKey();
    titleBar_->titleLabel->setText(folderTitle(folderURL_).empty() ? folderURL_.filename().string()
                                                                   : folderTitle(folderURL_));

    collectionView_->registerCell(FileCell::kReuseIdentifier, [] { return platform::View::make<FileCell>(); });
    collectionView_->registerCell(FileCreatorCell::kReuseIdentifier,
                                  [] { return platform::View::make<FileCreatorCell>(); });
    collectionView_->numberOfSectionsProvider = [](platform::CollectionView&) { return 1L; };
    collectionView_->numberOfItemsProvider = [weak](platform::CollectionView&, long) -> long {
        auto screen = weak.lock();
        return screen && screen->section_ ? long(screen->section_->allDataCount()) : 0;
    };
    collectionView_->cellProvider = [weak](platform::CollectionView& view, IndexPath path) {
        auto screen = weak.lock();
        return screen ? screen->cellForItem(view, path) : nullptr;
    };
    // Rows about to come on screen have their values read ahead, one batch per pass.
    collectionView_->prefetchItemsAtIndexPaths = [weak](platform::CollectionView&, const std::vector<IndexPath>& paths) {
        if (auto screen = weak.lock()) screen->prefetchItems(paths);
    };
    collectionView_->didSelectItemAtIndexPath = [weak](platform::CollectionView& view, IndexPath path) {
        view.selectItem(std::nullopt);
        if (auto screen = weak.lock()) screen->selectItem(path.item);
    };
    layout_->naturalSize = [weak](long item) {
        auto screen = weak.lock();
        return screen ? screen->naturalSize(item) : Size();
    };
    activityLinks_ = FilesActivityLinks::install(*collectionView_, [weak](long item) -> std::optional<Path> {
        auto screen = weak.lock();
        return screen ? screen->fileAtItem(item) : std::nullopt;
    });

    auto bar = titleBar_;
    bar->backButton->addAction([weak](platform::Control&) { if (auto s = weak.lock()) s->navigateToFolders(); },
                               platform::ControlEventTouchUpInside);
    bar->importButton->addAction([weak](platform::Control&) {
        if (auto s = weak.lock()) s->presentImportMenu();
    }, platform::ControlEventTouchUpInside);
    bar->sortButton->addAction([weak](platform::Control&) {
        if (auto s = weak.lock()) s->presentSortingPanel();
    }, platform::ControlEventTouchUpInside);
    bar->helpButton->addAction([weak](platform::Control&) {
        if (auto s = weak.lock()) s->presentHelp();
    }, platform::ControlEventTouchUpInside);
    bar->infoButton->addAction([weak](platform::Control&) {
        if (auto s = weak.lock()) s->presentInfo();
    }, platform::ControlEventTouchUpInside);
    bar->menuButton->addAction([weak](platform::Control&) {
        if (auto s = weak.lock()) s->presentScreenMenu();
    }, platform::ControlEventTouchUpInside);
    bar->sharingButton->addAction([weak](platform::Control&) {
        if (auto s = weak.lock()) s->presentSharingPanel();
    }, platform::ControlEventTouchUpInside);
    using Operation = FilesViewControllerState::Operation;
    auto toState = [weak](Operation operation) {
        return [weak, operation](platform::Control&) {
            if (auto s = weak.lock()) s->sendToState(operation);
        };
    };
    bar->shareButton->addAction(toState(Operation::Share), platform::ControlEventTouchUpInside);
    bar->moveButton->addAction(toState(Operation::Move), platform::ControlEventTouchUpInside);
    bar->deleteButton->addAction(toState(Operation::Trash), platform::ControlEventTouchUpInside);
    bar->selectButton->addAction([weak](platform::Control&) { if (auto s = weak.lock()) s->enterSelectMode(SelectKind::Any); },
                                 platform::ControlEventTouchUpInside);
    bar->actionButton->addAction(toState(Operation::Validate), platform::ControlEventTouchUpInside);
    bar->cancelButton->addAction(toState(Operation::Cancel), platform::ControlEventTouchUpInside);

    dropHandler_ = std::make_shared<FilesDropHandler>();
    dropHandler_->destination = [weak] {
        auto s = weak.lock();
        return s ? s->folderURL_ : Path();
    };
    dropHandler_->moveDrawings = [weak](const std::vector<Path>& drawings, const Path& folder) {
        if (auto s = weak.lock()) s->moveFiles(drawings, folder);
    };
    dropHandler_->importFiles = [weak](const std::vector<Path>& files) {
        if (auto s = weak.lock()) s->importFiles(files);
    };
    dropInteraction_ = LibraryDropInteraction::make(dropHandler_, view());
    dropButtons_ = FilesDropButtons::install(weak, *titleBar_);
    installTileGestures();
    observeFolderNotices();
    sidebarButton_ = std::make_unique<SidebarOpenButton>(self<FilesViewController>(), style::selection(), [weak] {
        auto s = weak.lock();
        if (!s || !s->isViewLoaded()) return;
        s->titleBar_->setNeedsLayout();
        s->view()->setNeedsLayout();
    });
    titleBar_->setSidebarButton(sidebarButton_->button());
    installFolderCover();

    setupOptions();
    setState(std::make_shared<FilesViewControllerStateBrowse>());
    // Opened while drawings are being dragged (onto a folder of the sidebar, say): the
    // screen takes the drag up until it ends.
    if (FilesDragSource::localDragSession()) {
        dragDidBegin();
        dragSource_->watchLocalDragSession();
    }
    prepareSection();
}

void FilesViewController::setState(std::shared_ptr<FilesViewControllerState> state) {
    if (!state) return;
    auto old = std::move(state_);
    if (old) old->exitTo(state.get());
    state_ = state;
    state->setController(self<FilesViewController>());
    state->enterFrom(old.get());
}

void FilesViewController::sendToState(FilesViewControllerState::Operation operation) {
    using Operation = FilesViewControllerState::Operation;
    // Kept alive through the call: the state may switch the screen to another one.
    auto state = state_;
    if (!state || !state->answers(operation)) return;
    switch (operation) {
    case Operation::Share: state->share(); break;
    case Operation::Trash: state->trash(); break;
    case Operation::Move: state->move(); break;
    case Operation::Cancel: state->cancel(); break;
    case Operation::Validate: state->validate(); break;
    default: break;
    }
}

FilesViewControllerStateSelect* FilesViewController::selectState() const {
    return dynamic_cast<FilesViewControllerStateSelect*>(state_.get());
}

bool FilesViewController::isDragging() const { return dynamic_cast<FilesViewControllerStateDrag*>(state_.get()); }

FilesViewController::SelectKind FilesViewController::selectKind() const {
    auto select = selectState();
    return select ? select->kind() : SelectKind::Any;
}

const std::vector<Path>& FilesViewController::selection() const {
    static const std::vector<Path> none;
    auto select = selectState();
    return select ? select->items() : none;
}

void FilesViewController::setCurrentOptions(FilesOptions options) {
    currentOptions_ = options;
    applyOptions();
}

void FilesViewController::dragDidBegin() {
    if (!isDragging()) setState(std::make_shared<FilesViewControllerStateDrag>());
}

void FilesViewController::dragDidEnd() {
    if (isDragging()) setState(std::make_shared<FilesViewControllerStateBrowse>());
}

void FilesViewController::setupOptions() {
    compact_ = platform::isVerticalDisplay(traitCollection());
    optionSet_ = library::optionSet(baseOptionsForFolder(folderURL_), compact_);
    // The state in force keeps its kind of options from the new sets.
    currentOptions_ = isDragging()    ? optionSet_.dragging
                      : isSelecting() ? optionSet_.dragging & ~FilesOptions(FilesOptionNewDrawing)
                                      : optionSet_.defaults;
    offsetPlaced_ = false;
    if (layout_->isCompact() != compact_) {
        auto previous = layout_;
        layout_ = FilesLayout::make(compact_);
        layout_->copySpacingsFrom(*previous);
        std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
        layout_->naturalSize = [weak](long item) {
            auto screen = weak.lock();
            return screen ? screen->naturalSize(item) : Size();
        };
        collectionView_->setCollectionViewLayout(layout_);
    }
    const bool links = hasOption(optionSet_.defaults, FilesOptionActivities);
    activityLinks_->setShown(links);
    layout_->setShowsActivityLinks(links);
    applyOptions();
}

void FilesViewController::applyOptions() { updateBar(); }

void FilesViewController::updateBar() {
    FilesTitleBar::Shown shown;
    shown.back = true;
    const FilesOptions o = currentOptions_;
    if (auto select = selectState()) {
        shown.back = false;
        shown.mode = true;
        shown.cancel = true;
        if (select->kind() == SelectKind::Any) {
            // The buttons act on the choice at once.
            shown.share = hasOption(o, FilesOptionShare);
            shown.move = hasOption(o, FilesOptionMove);
            shown.remove = canDelete(o);
        } else {
            shown.action = true;
        }
        const std::size_t n = select->items().size();
        const std::string count = n == 0   ? localizedValue("Choose drawings")
                                  : n == 1 ? localizedValue("1 drawing")
                                           : std::to_string(n) + " " + localizedValue("drawings");
        const std::string action = localizedValue(select->answers(FilesViewControllerState::Operation::Title)
                                                      ? select->title()
                                                      : std::string("Select"));
        titleBar_->modeLabel->setText(action + " \u2014 " + count);
        titleBar_->actionButton->setTitle(action, platform::ControlStateNormal);
        titleBar_->actionButton->setEnabled(n > 0);
        for (auto& button : {titleBar_->shareButton, titleBar_->moveButton, titleBar_->deleteButton})
            button->setEnabled(n > 0);
    } else {
        // The narrow bar's one row has no room for all of them: its menu button holds the
        // order, the import sources, the information screens and help (screenMenu), and
        // leaves the bar while a drag lasts, when the drop buttons need the room.
        shown.menu = compact_ && !isDragging();
        shown.help = !compact_ && hasOption(o, FilesOptionHelp);
        shown.info = !compact_ && !isDragging();
        // The wide screen's cover carries the folder's cloud button; only the narrow
        // screen, which shows no cover, offers the folder's sharing from the bar.
        shown.sharing = compact_ && canSetSharing() && !isDragging();
        shown.import = !compact_ && hasOption(o, FilesOptionImport);
        shown.sort = !compact_;
        // The compact screen's share, move and delete buttons are one tool bar, there only
        // while sharing or moving is offered: in its select mode, and while a drag is under
        // way, when they are the places to let the drawings go.
        const bool tools = !compact_ || hasOption(o, FilesOptionShare | FilesOptionMove);
        shown.share = tools && hasOption(o, FilesOptionShare);
        shown.move = tools && hasOption(o, FilesOptionMove);
        shown.remove = tools && canDelete(o);
        // The compact screen offers the actions only from its select mode.
        shown.select = compact_ && !isDragging() &&
                       (hasOption(optionSet_.dragging, FilesOptionShare | FilesOptionMove) ||
                        canDelete(optionSet_.dragging));
        for (auto& button : {titleBar_->shareButton, titleBar_->moveButton, titleBar_->deleteButton})
            button->setEnabled(true);
    }
    titleBar_->show(shown);
}

void FilesViewController::prepareSection() {
    FilePresenterSection::Configuration configuration;
    configuration.predicate = isListedDrawing;
    configuration.sortDescriptors = {{sortKey_, false}, {"lastPathComponent", true}};
    configuration.resourceKeys = kResourceName;
    if (hasOption(optionSet_.defaults, FilesOptionNewDrawing))
        configuration.headerItems = {FilePresenterItem::newItem(folderURL_ / defaultFileName())};
    section_ = std::make_shared<FilePresenterSection>(configuration);
    if (presenter_) presenter_->stop();
    presenter_ = FolderPresenter::make(folderURL_, {section_});
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    presenter_->setChangeHandler([weak](std::size_t, const SectionChange& change) {
        if (auto screen = weak.lock()) screen->applyChange(change);
    });
    presenter_->setReloadHandler([weak] {
        if (auto screen = weak.lock()) screen->reloadGrid();
    });
    presenter_->setMoveHandler([weak](const Path& folder) {
        if (auto screen = weak.lock()) screen->folderDidMove(folder);
    });
    presenter_->setEntriesHandler([weak](const std::vector<Path>& entries) {
        if (auto screen = weak.lock()) screen->folderEntriesChanged(entries);
    });
}

void FilesViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // A screen under another in a stack may be told before its view was ever loaded.
    loadViewIfNeeded();
    sidebarButton_->start();
    if (!itemExists(folderURL_)) lastProblem_ = "The folder is gone.";
    else setLastOpenedFolderURL(folderURL_);
    if (presenter_ && !presenter_->isStarted()) presenter_->start();
    else reloadGrid();
    // The cover is read afresh each time the screen comes into view, placed for the
    // sidebar as it is now.
    observeSidebar();
    folderCover_->forget();
    reloadFolderAnimated(false);
}

void FilesViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // The folder went away while another screen covered this one: back to the folders
    // rather than a grid of a folder that is gone.
    const bool gone = (deletedWhileAway_ && !itemExists(folderURL_)) ||
                      (hiddenWhileAway_ && FolderInfo::isFolderURLHidden(folderURL_));
    deletedWhileAway_ = hiddenWhileAway_ = false;
    if (gone) {
        std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
        platform::DispatchQueue::main()->async([weak] {
            auto screen = weak.lock();
            if (screen && screen->isViewLoaded() && screen->view()->window()) screen->navigateToFolders();
        });
        return;
    }
    ViewControllerUtils::presentHelpBubbleStack(*this, helpBubbleStack());
}

void FilesViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    ViewControllerUtils::dismissHelpBubble(*this);
}

std::vector<ViewControllerUtils::HelpBubbleRequest> FilesViewController::helpBubbleStack() const {
    std::vector<ViewControllerUtils::HelpBubbleRequest> stack;
    if (!collectionView_) return stack;
    // The grid may still owe a reload (a drawing changed while the canvas covered the
    // screen): its cells are the ones to point at only once it is laid out.
    if (auto window = collectionView_->window()) window->layoutIfNeeded();
    for (const auto& cell : collectionView_->visibleCells()) {
        auto creator = std::dynamic_pointer_cast<FileCreatorCell>(cell);
        if (!creator || creator->isHidden()) continue;
        // The compact row has no plus of its own to point at.
        if (!compact_) stack.push_back({"files.new-drawing", creator->paperView()});
        stack.push_back({"files.edit-paper-settings", creator->settingsButton()});
        break;
    }
    stack.push_back({"files.close-folder", titleBar_->backButton});
    return stack;
}

void FilesViewController::presentHelp() {
    if (auto& present = ViewControllerUtils::helpGroupPresenter()) present(*this, kHelpGroup);
}

void FilesViewController::presentInfo() {
    // Only from the screen in front: not under a panel, a drawing or the paper.
    if (busy_ || presentedViewController()) return;
    if (auto navigation = SettingsStack::enclosingNavigation(*this); navigation && navigation->topViewController().get() != this)
        return;
    // Wide: the info list as a panel from the leading edge, the drawings still in sight
    // beside it. Narrow: the settings stack over the screen (its bar has the way back).
    if (compact_) SettingsStack::present(*this, std::nullopt);
    else InfoPanelStack::present(*this, std::nullopt);
}

void FilesViewController::retireHelpBubble(platform::ViewController& screen, const std::string& identifier) {
    if (auto info = HelpBubbleInfo::infoWithIdentifier(identifier)) info->disable();
    ViewControllerUtils::dismissHelpBubbleWithIdentifier(screen, identifier);
}

void FilesViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Off screen the grid does not follow the disk; it lists afresh when it comes back.
    if (presenter_) presenter_->stop();
    if (sidebarButton_) sidebarButton_->stop();
    sidebarObservers_.clear();
}

void FilesViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const auto b = view()->bounds();
    if (platform::isVerticalDisplay(traitCollection()) != compact_) {
        setupOptions();
        prepareSection();
        if (presenter_ && isViewLoaded() && view()->window()) presenter_->start();
    }
    sidebarButton_->update();
    titleBar_->setCompact(compact_);
    const double barHeight = titleBar_->height();
    titleBar_->setFrame(Rect(0, 0, b.size.width, barHeight));
    titleBar_->layoutIfNeeded();
    const Rect underBar(0, barHeight, b.size.width, std::max(0.0, b.size.height - barHeight));
    const double gridStart = layoutFolderView(underBar);
    collectionView_->setFrame(Rect(gridStart, barHeight, std::max(0.0, b.size.width - gridStart), underBar.height()));
    emptyLabel_->setFrame(Rect(0, b.size.height / 2, b.size.width, 30));
    // The grid starts at the top of its insets (the layout sets them when it prepares).
    if (!offsetPlaced_ && b.size.width > 0) {
        collectionView_->layoutIfNeeded();
        const auto inset = collectionView_->contentInset();
        collectionView_->setContentOffset({-inset.left, -inset.top});
        offsetPlaced_ = true;
    }
}

// --- the grid ---

void FilesViewController::growCopyIfItArrived() {
    if (!growingCopy_ || !collectionView_) return;
    const auto [copy, source] = *growingCopy_;
    collectionView_->layoutIfNeeded();
    auto tile = cellForFile(copy);
    if (!tile) return;  // not listed yet (or scrolled out of sight: then it just appears)
    growingCopy_.reset();
    auto from = cellForFile(source);
    if (!from) return;
    // Out of the drawing's tile into its own place, swelling a little past its size on
    // the way and settling.
    const Rect place = tile->frame();
    platform::View::performWithoutAnimation([&] { tile->setFrame(from->frame()); });
    const double duration = Config::fastAnimationDuration();
    platform::View::animate(duration, [tile, place] { tile->setFrame(place); });
    auto grow = platform::KeyframeAnimation::withKeyPath("transform.scale");
    grow->values = {0.95, 1.2, 1.0};
    grow->duration = duration;
    tile->layer()->addAnimation(grow, "grow-out");
}

void FilesViewController::reloadGrid() {
    if (!collectionView_) return;
    collectionView_->reloadData();
    emptyLabel_->setHidden(!section_ || section_->itemCount() > 0 || hasNewDrawingTile());
    followFocusedFile();
    forgetGoneChoices();
    scheduleFolderCoverRefresh();
}

void FilesViewController::applyChange(const SectionChange& change) {
    if (!collectionView_ || !section_) return;
    const long expected = long(section_->allDataCount());
    const long shown = collectionView_->numberOfItemsInSection(0);
    if (shown + long(change.inserted.size()) - long(change.deleted.size()) != expected) {
        reloadGrid();
        return;
    }
    collectionView_->performBatchUpdates([&] {
        std::vector<IndexPath> deleted, inserted;
        for (auto row : change.deleted) deleted.push_back({0, long(row)});
        for (auto row : change.inserted) inserted.push_back({0, long(row)});
        if (!deleted.empty()) collectionView_->deleteItemsAtIndexPaths(deleted);
        if (!inserted.empty()) collectionView_->insertItemsAtIndexPaths(inserted);
        if (change.reload) collectionView_->reloadItemsAtIndexPaths({{0, long(*change.reload)}});
        if (change.from && change.to) collectionView_->moveItemAtIndexPath({0, long(*change.from)}, {0, long(*change.to)});
    });
    // A drawing written again shows its new picture.
    if (change.reload)
        if (auto file = fileAtItem(long(*change.reload))) {
            ThumbnailCache::shared().invalidate(*file);
            activityLinks_->forget(*file);
        }
    emptyLabel_->setHidden(section_->itemCount() > 0 || hasNewDrawingTile());
    followFocusedFile();
    forgetGoneChoices();
    if (!change.inserted.empty() || !change.deleted.empty()) scheduleFolderCoverRefresh();
}

void FilesViewController::forgetGoneChoices() {
    // Drawings that went away leave the selection.
    auto select = selectState();
    if (!select) return;
    auto items = select->items();
    std::erase_if(items, [this](const Path& file) { return !itemForFile(file); });
    select->setItems(std::move(items));
    updateBar();
}

std::vector<Path> FilesViewController::files() const { return section_ ? section_->itemsURLs() : std::vector<Path>(); }

std::optional<long> FilesViewController::itemForFile(const Path& file) const {
    if (!section_) return std::nullopt;
    auto row = section_->rowForItemWithURL(file);
    return row ? std::optional<long>(long(*row)) : std::nullopt;
}

std::optional<Path> FilesViewController::fileAtItem(long item) const {
    if (!section_ || item < long(section_->headerCount()) || item >= long(section_->allDataCount())) return std::nullopt;
    auto data = section_->dataAtRow(std::size_t(item));
    return data ? std::optional<Path>(data->url()) : std::nullopt;
}

std::shared_ptr<FileCell> FilesViewController::cellForFile(const Path& file) const {
    auto item = itemForFile(file);
    if (!item || !collectionView_) return nullptr;
    return std::dynamic_pointer_cast<FileCell>(collectionView_->cellForItem({0, *item}));
}

void FilesViewController::prefetchItems(const std::vector<IndexPath>& paths) {
    if (!presenter_) return;
    std::vector<FolderPresenter::RowPath> rows;
    rows.reserve(paths.size());
    for (const auto& path : paths) rows.push_back({std::size_t(path.section), std::size_t(path.item)});
    presenter_->prefetchRows(rows);
}

Size FilesViewController::naturalSize(long item) const {
    if (!section_) return {};
    if (item < long(section_->headerCount())) {
        if (compact_) {
            const auto inset = layout_->sectionInset();
            const double width = collectionView_->bounds().size.width - inset.left - inset.right;
            return Size(width, isSelecting() ? 0 : 50);
        }
        return Size(4, 3);  // the new paper's tile lies like the screen
    }
    auto file = fileAtItem(item);
    if (!file) return {};
    auto size = thumbnailSize(*file);
    // A tile being turned takes the proportions of its drawing turned that far.
    if (rotatedItem_ && isEqualToUbiquitousURL(*rotatedItem_, *file) &&
        std::abs(std::sin(rotatedCellAngle_)) > 0.5)
        std::swap(size.width, size.height);
    return size;
}

std::shared_ptr<platform::CollectionViewCell> FilesViewController::cellForItem(platform::CollectionView& view,
                                                                              IndexPath path) {
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    if (path.item < long(section_->headerCount())) {
        auto cell = std::static_pointer_cast<FileCreatorCell>(view.dequeueReusableCell(FileCreatorCell::kReuseIdentifier, path));
        cell->setCompact(compact_);
        cell->setHidden(isSelecting() && compact_);
        cell->settingsHandler = [weak] { if (auto s = weak.lock()) s->navigateToSettings(); };
        cell->setPaperImage(nextPaperImage());
        return cell;
    }
    auto cell = std::static_pointer_cast<FileCell>(view.dequeueReusableCell(FileCell::kReuseIdentifier, path));
    auto file = fileAtItem(path.item);
    if (file) configureCell(*cell, *file, path.item);
    // A reload (entering the mode, a change on disk) keeps the chosen drawings marked.
    if (file && state_ && state_->answers(FilesViewControllerState::Operation::PrepareCell))
        state_->prepareCell(*cell, *file);
    cell->setFocused(focus_ && long(*focus_) == path.item);
    // The copy's tile grows out once the grid has placed it.
    if (file && growingCopy_ && isEqualToURL(*file, growingCopy_->first))
        platform::DispatchQueue::main()->async([weak] {
            if (auto screen = weak.lock()) screen->growCopyIfItArrived();
        });
    return cell;
}

QSize FilesViewController::pictureBox(long item, bool showsName) const {
    auto attributes = collectionView_ ? collectionView_->layoutAttributesForItemAtIndexPath({0, item}) : nullptr;
    if (!attributes) return {};
    const double scale = traitCollection().displayScale > 0 ? traitCollection().displayScale : 1;
    const Size tile = attributes->frame.size;
    const double caption = showsName ? FilesLayout::kCaptionHeight : 0;
    return QSize(int(std::lround(tile.width * scale)), int(std::lround(std::max(0.0, tile.height - caption) * scale)));
}

void FilesViewController::configureCell(FileCell& cell, const Path& file, long item) {
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    const bool showsName = !compact_ && !activityLinks_->isShown();
    // Read at the size the tile shows it: scaled once on a worker, copied on every frame.
    const QSize box = pictureBox(item, showsName);
    const double scale = box.isEmpty() ? 2 : std::max(1.0, traitCollection().displayScale);
    auto lookup = ThumbnailCache::shared().thumbnail(syncURL(file), [weak](const Path& arrived) {
        if (auto screen = weak.lock()) screen->thumbnailArrived(arrived);
    }, box);
    const auto preview = lookup.state == ThumbnailCache::State::Ready || !lookup.image.isNull() ? FileCell::Preview::Ready
                         : lookup.state == ThumbnailCache::State::Failed                    ? FileCell::Preview::Failed
                                                                                            : FileCell::Preview::Loading;
    if (!lookup.image.isNull()) {
        const Size known = thumbnailSize(file);
        const Size size(lookup.image.width(), lookup.image.height());
        // The tile takes the drawing's orientation once it is known.
        if (known.width == 0 || (known.width > known.height) != (size.width > size.height)) {
            setThumbnailSize(file, size);
            turnedTiles_.push_back(file);
            if (!layoutPending_) {
                layoutPending_ = true;
                platform::DispatchQueue::main()->async([weak] {
                    auto screen = weak.lock();
                    if (!screen) return;
                    screen->layoutPending_ = false;
                    // Only the turned tiles changed size: the grid moves them and those
                    // after them, without asking every drawing's size again.
                    const auto turnedTiles = std::exchange(screen->turnedTiles_, {});
                    std::vector<IndexPath> items;
                    std::vector<std::pair<Path, long>> turned;
                    for (const auto& file : turnedTiles) {
                        // Mostly still on screen; one scrolled away meanwhile is looked
                        // for through the whole folder, as its size changed all the same.
                        auto item = screen->shownItemForFile(file);
                        if (!item) item = screen->itemForFile(file);
                        if (!item) continue;
                        items.push_back({0, *item});
                        turned.emplace_back(file, *item);
                    }
                    screen->collectionView_->invalidateLayoutOfItems(items);
                    // Tiles that turned ask for their pictures at their new sizes.
                    screen->collectionView_->layoutIfNeeded();
                    for (const auto& [file, item] : turned)
                        if (auto tile = std::dynamic_pointer_cast<FileCell>(screen->collectionView_->cellForItem({0, item})))
                            screen->configureCell(*tile, file, item);
                });
            }
        }
    }
    // A drawing whose picture cannot be read shows the display's built-in thumbnail.
    const auto image = preview == FileCell::Preview::Failed ? FilesDefaultImage::named(FilesDefaultImage::nameForDisplay(compact_))
                                                            : platform::ViewImage{lookup.image, scale};
    cell.configure(syncFile(file.filename().string()).substr(0, syncFile(file.filename().string()).rfind('.')), image,
                   preview, showsName);
    cell.setSelected(isChosen(file));
    cell.setHidden(hiddenTile_ && isEqualToUbiquitousURL(*hiddenTile_, file));
    cell.setUbiquitous(isUbiquitous(file));
}

platform::ViewImage FilesViewController::nextPaperImage() {
    // The paper the next drawing gets, drawn once per paper and kept small: a tile shows it.
    const PaperSettings paper = Document::creationPaperSettings();
    const std::string key = paper.coreSize() + "|" + paper.coreColor() + "|" + paper.coreGrain();
    if (key != nextPaperKey_) {
        nextPaperKey_ = key;
        // Rendered at the tile's size: the whole paper would be millions of pixels to
        // make and throw away each time a folder opens.
        const auto full = paper.size();
        const double longest = std::max(full.width, full.height);
        const RasterImage layer = paper.layerImage(longest > 512 ? 512 / longest : 1);
        QImage image;
        if (!layer.isEmpty())
            image = QImage(layer.rgba.data(), layer.width, layer.height, layer.width * 4, QImage::Format_RGBA8888).copy();
        nextPaperImage_ = platform::ViewImage{image, 2};
    }
    return nextPaperImage_;
}

void FilesViewController::thumbnailArrived(const Path& file) {
    // Only a tile on screen takes the picture now: one scrolled away asks the cache again
    // when it comes back. Looking among those few tiles rather than through every drawing
    // of the folder (thousands of path comparisons per arrival) keeps a batch of previews
    // arriving together within one frame.
    const auto item = shownItemForFile(file);
    // The cache answers for the drawing's own file; the tile is configured with the item
    // it stands for, which may still be the drawing's placeholder (and keeps its badge).
    const auto listed = item ? fileAtItem(*item) : std::nullopt;
    if (!listed) return;
    if (auto cell = std::dynamic_pointer_cast<FileCell>(collectionView_->cellForItem({0, *item})))
        configureCell(*cell, *listed, *item);
}

std::optional<long> FilesViewController::shownItemForFile(const Path& file) const {
    if (!collectionView_) return std::nullopt;
    for (const auto& path : collectionView_->indexPathsForVisibleItems()) {
        if (path.section != 0) continue;
        if (const auto listed = fileAtItem(path.item); listed && isEqualToUbiquitousURL(*listed, file)) return path.item;
    }
    return std::nullopt;
}

// --- states ---

void FilesViewController::enterSelectMode(SelectKind kind) {
    // Choosing starts from browsing, and only where there is something to choose.
    if (!section_ || section_->itemCount() == 0 || !dynamic_cast<FilesViewControllerStateBrowse*>(state_.get()))
        return;
    switch (kind) {
    case SelectKind::Share: setState(std::make_shared<FilesViewControllerStateShare>()); break;
    case SelectKind::Move: setState(std::make_shared<FilesViewControllerStateMove>()); break;
    case SelectKind::Delete: setState(std::make_shared<FilesViewControllerStateDelete>()); break;
    case SelectKind::Any: setState(std::make_shared<CompactFilesViewControllerStateSelect>()); break;
    }
}

void FilesViewController::cancelSelectMode() {
    auto state = state_;  // alive through its own switch
    if (auto select = selectState()) select->quit();
}

void FilesViewController::toggleSelection(const Path& file) {
    if (auto select = selectState()) select->selectItem(file);
}

void FilesViewController::selectionDidChange(const Path& file, bool chosen) {
    if (auto cell = cellForFile(file)) cell->setSelected(chosen);
    updateBar();
}

void FilesViewController::selectAll() {
    if (!isSelecting()) enterSelectMode(SelectKind::Any);
    auto select = selectState();
    if (!select) return;
    select->setItems(files());
    refreshSelectionMarks();
    updateBar();
}

void FilesViewController::refreshSelectionMarks() {
    for (const auto& cell : collectionView_->visibleCells()) {
        auto file = collectionView_->indexPathForCell(*cell);
        if (!file) continue;
        if (auto path = fileAtItem(file->item); path && std::dynamic_pointer_cast<FileCell>(cell))
            cell->setSelected(isChosen(*path));
    }
}

bool FilesViewController::isChosen(const Path& file) const {
    auto select = selectState();
    return select && select->contains(file);
}

void FilesViewController::validateSelection() {
    if (!selection().empty()) sendToState(FilesViewControllerState::Operation::Validate);
}

void FilesViewController::setFocusedItem(std::optional<std::size_t> item) {
    focus_ = item;
    focusedFile_ = focus_ ? fileAtItem(long(*focus_)) : std::nullopt;
    refreshFocusMark();
    if (!focus_) return;
    collectionView_->layoutIfNeeded();
    auto& grid = *collectionView_;
    if (auto tile = grid.layoutAttributesForItemAtIndexPath({0, long(*focus_)})) {
        // With the grid's margins around it, so the first tile brings the grid back to its start.
        const auto inset = grid.contentInset();
        const Rect f = tile->frame;
        const Rect room(f.minX() - inset.left, f.minY() - inset.top, f.size.width + inset.left + inset.right,
                        f.size.height + inset.top + inset.bottom);
        const auto offset = offsetShowingTile(grid.bounds(), room, grid.minimumOffset(), grid.maximumOffset());
        if (!(offset == grid.contentOffset())) grid.setContentOffset(offset);
    }
}

void FilesViewController::followFocusedFile() {
    // The focus stays on its drawing while tiles come and go around it (a duplicate
    // inserted before it), and only one tile is ever outlined.
    if (focusedFile_) {
        if (auto item = itemForFile(*focusedFile_)) focus_ = std::size_t(*item);
        else focusedFile_.reset();
    }
    if (focus_ && section_ && *focus_ >= section_->allDataCount()) focus_.reset();
    refreshFocusMark();
}

void FilesViewController::refreshFocusMark() {
    if (!collectionView_) return;
    for (const auto& cell : collectionView_->visibleCells()) {
        auto tile = std::dynamic_pointer_cast<FileCell>(cell);
        auto path = tile ? collectionView_->indexPathForCell(*cell) : std::nullopt;
        if (tile) tile->setFocused(path && focus_ && long(*focus_) == path->item);
    }
}

void FilesViewController::selectItem(long item) {
    if (!section_ || busy_ || !state_) return;
    // Kept alive through the call: the state may switch the screen to another one.
    auto state = state_;
    if (item < long(section_->headerCount())) {
        state->selectHeaderItem();
        return;
    }
    if (auto file = fileAtItem(item)) state->selectItem(*file);
}

// --- keys ---

bool FilesViewController::pressesBegan(const std::vector<platform::KeyPress>& presses) {
    bool handled = false;
    for (const auto& press : presses) {
        if (press.phase != platform::KeyPress::Phase::Began) continue;
        const FilesKey key = filesKeyForPress(press);
        if (key == FilesKey::None) continue;
        // While a batch runs the screen's keys do nothing, its box up or not yet.
        if (!busy_) handleKey(key);
        handled = true;
    }
    return handled || ViewController::pressesBegan(presses);
}

void FilesViewController::moveFocus(FilesKey key) {
    const std::size_t count = section_ ? section_->allDataCount() : 0;
    if (count == 0) return;
    // A narrow grid reads like a page, so Left and Right step through the tiles in order;
    // elsewhere every arrow goes to the tile lying that way.
    if (!focus_ || (layout_->isCompact() && (key == FilesKey::Left || key == FilesKey::Right))) {
        setFocusedItem(movedFocus(focus_, key, count, 1));
        return;
    }
    if (auto next = neighbourTile(layout_->frames(), *focus_, key)) setFocusedItem(next);
}

void FilesViewController::handleKey(FilesKey key) {
    auto focused = focus_ ? fileAtItem(long(*focus_)) : std::nullopt;
    switch (key) {
    case FilesKey::Left:
    case FilesKey::Right:
    case FilesKey::Up:
    case FilesKey::Down: moveFocus(key); break;
    case FilesKey::Open:
        // A selection made for one action is confirmed by Return, as by its button.
        if (isSelecting() && selectKind() != SelectKind::Any) validateSelection();
        else if (focus_) selectItem(long(*focus_));
        break;
    case FilesKey::NewFile:
        // As a tap on the new-drawing tile; only where the folder makes drawings.
        if (!isSelecting() && !isDragging() && hasNewDrawingTile()) selectItem(0);
        break;
    case FilesKey::CustomizePaper:
        if (!isSelecting() && !isDragging()) navigateToSettings();
        break;
    case FilesKey::Toggle:
        if (focused) {
            if (!isSelecting()) enterSelectMode(SelectKind::Any);
            toggleSelection(*focused);
        }
        break;
    case FilesKey::Delete:
        if (!canDelete(optionSet_.defaults | optionSet_.dragging)) break;
        if (isSelecting() && !selection().empty()) deleteFiles(selection());
        else if (focused) deleteFiles({*focused});
        break;
    case FilesKey::SelectAll: selectAll(); break;
    case FilesKey::Duplicate:
        if (focused && hasOption(optionSet_.defaults, FilesOptionNewDrawing)) duplicateFile(*focused);
        break;
    case FilesKey::Rename:
        if (focused && !isTrashFolder(folderURL_)) renameFile(*focused);
        break;
    case FilesKey::Escape:
        if (state_ && state_->answers(FilesViewControllerState::Operation::Cancel))
            sendToState(FilesViewControllerState::Operation::Cancel);
        else navigateToFolders();
        break;
    case FilesKey::PageUp:
    case FilesKey::PageDown:
    case FilesKey::Home:
    case FilesKey::End: pageGrid(key); break;
    case FilesKey::Close: navigateToFolders(); break;
    case FilesKey::None: break;
    }
}

void FilesViewController::pageGrid(FilesKey key) {
    if (!collectionView_) return;
    auto& grid = *collectionView_;
    // The wide grid's rows run sideways: its pages and ends lie left and right.
    const bool sideways = !layout_->isCompact();
    auto along = [sideways](platform::Point p) { return sideways ? p.x : p.y; };
    const double lo = along(grid.minimumOffset()), hi = std::max(lo, along(grid.maximumOffset()));
    // A page keeps a strip of what was shown, so the eye finds its place.
    const double page = std::max(1.0, (sideways ? grid.bounds().width() : grid.bounds().height()) * 0.9);
    double at = along(grid.contentOffset());
    switch (key) {
    case FilesKey::PageUp: at -= page; break;
    case FilesKey::PageDown: at += page; break;
    case FilesKey::Home: at = lo; break;
    case FilesKey::End: at = hi; break;
    default: return;
    }
    at = std::clamp(at, lo, hi);
    const platform::Point offset = grid.contentOffset();
    grid.setContentOffset(sideways ? platform::Point{at, offset.y} : platform::Point{offset.x, at}, true);
}

// --- transitions ---

std::optional<Rect> FilesViewController::tileFrameInWindow(const std::optional<Path>& file) const {
    if (!collectionView_) return std::nullopt;
    std::shared_ptr<platform::CollectionViewCell> cell;
    if (file) cell = cellForFile(*file);
    if (!cell && hasNewDrawingTile()) cell = collectionView_->cellForItem({0, 0});
    if (!cell) return std::nullopt;
    Rect picture = cell->bounds();
    if (auto tile = std::dynamic_pointer_cast<FileCell>(cell)) picture = tile->pictureFrame();
    else if (auto creator = std::dynamic_pointer_cast<FileCreatorCell>(cell)) picture = creator->paperView()->frame();
    return cell->convertRectTo(picture, nullptr);
}

platform::ViewImage FilesViewController::drawingImage(const std::optional<Path>& file) const {
    if (!file) return {};
    // The tile keeps its picture at the tile's size; grown to the window it would blur
    // (and its whole pixels round its proportions), so the drawing's own thumbnail is read.
    auto lookup = ThumbnailCache::shared().thumbnail(syncURL(*file), {});
    if (lookup.state == ThumbnailCache::State::Ready) return {lookup.image, 2};
    if (QImage whole = ThumbnailCache::readStoredThumbnail(syncURL(*file)); !whole.isNull()) return {whole, 2};
    return tileImage(file);
}

platform::ViewImage FilesViewController::tileImage(const std::optional<Path>& file) const {
    if (!file) return {};
    if (auto cell = cellForFile(*file)) return cell->imageView()->image();
    auto lookup = ThumbnailCache::shared().thumbnail(syncURL(*file), {});
    return {lookup.image, 2};
}

void FilesViewController::scrollToFile(const Path& file) {
    if (auto item = itemForFile(file)) {
        view()->layoutIfNeeded();
        auto attributes = collectionView_->layoutAttributesForItemAtIndexPath({0, *item});
        if (!attributes) return;
        // A tile already in sight stays where the user left it; another comes to the top,
        // in the middle across (the wide grid's rows run sideways).
        auto& grid = *collectionView_;
        const Rect tile = attributes->frame, shown = grid.bounds();
        if (tile.intersection(shown) == tile) return;
        const platform::Point lo = grid.minimumOffset(), hi = grid.maximumOffset();
        grid.setContentOffset({std::clamp(tile.midX() - shown.width() / 2, lo.x, std::max(lo.x, hi.x)),
                               std::clamp(tile.minY(), lo.y, std::max(lo.y, hi.y))});
        grid.layoutIfNeeded();
    }
}

void FilesViewController::setTileHidden(const std::optional<Path>& file, bool hidden) {
    if (hidden) hiddenTile_ = file;
    else hiddenTile_.reset();
    if (!file) return;
    if (auto cell = cellForFile(*file)) cell->setHidden(hidden);
}

// --- tile gestures ---

void FilesViewController::installTileGestures() {
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    tileRotation_ = std::make_unique<TileRotation>(weak);
    tileRotation_->install(collectionView_);
    dragSource_ = std::make_unique<FilesDragSource>(weak);
    dragSource_->install(collectionView_);
    copyRecognizer_ = CopyDragGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        auto screen = weak.lock();
        if (screen && r.state() == platform::GestureState::Began)
            screen->copyTile(static_cast<CopyDragGestureRecognizer&>(r).startLocation());
    });
    collectionView_->addGestureRecognizer(copyRecognizer_);
    closePinch_ = platform::PinchGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        auto& pinch = static_cast<platform::PinchGestureRecognizer&>(r);
        if (auto screen = weak.lock()) screen->pinchToClose(pinch.state(), pinch.scale, pinch.velocity);
    });
    closePinch_->name = "folder-close-pinch";
    view()->addGestureRecognizer(closePinch_);
}

void FilesViewController::copyTile(platform::Point windowPoint) {
    // Copies stay within folders that make drawings (not the trash or the activities).
    if (!state_ || !state_->answers(FilesViewControllerState::Operation::CopyCell) || busy_ ||
        !hasOption(currentOptions_, FilesOptionNewDrawing))
        return;
    auto path = collectionView_->indexPathForItemAtPoint(collectionView_->convertPointFrom(windowPoint, nullptr));
    if (auto file = path ? fileAtItem(path->item) : std::nullopt) state_->copyCell(*file);
}

void FilesViewController::cellWillRotate(const Path& file) {
    collectionView_->setUserInteractionEnabled(false);
    rotatedItem_ = file;
    rotatedCellAngle_ = 0;
    setTileHidden(file, true);
}

void FilesViewController::setRotatedCellAngle(double angle) {
    if (std::abs(angle - rotatedCellAngle_) < 1e-9) return;
    rotatedCellAngle_ = angle;
    collectionView_->performBatchUpdates([this] { collectionView_->invalidateLayout(); });
}

void FilesViewController::cellDidRotate() {
    collectionView_->setUserInteractionEnabled(true);
    const auto file = rotatedItem_;
    const double angle = rotatedCellAngle_;
    rotatedItem_.reset();
    rotatedCellAngle_ = 0;
    if (!file) return;
    setTileHidden(file, false);
    auto cell = cellForFile(*file);
    if (!cell || std::abs(angle) < 0.01) return;
    // Until the turned drawing is read again, its tile shows its old picture turned.
    const auto image = cell->imageView()->image();
    if (image.isNull()) return;
    QTransform turn;
    turn.rotate(angle * 180 / std::numbers::pi);
    const QImage turned = image.pixels.transformed(turn, Qt::SmoothTransformation);
    setThumbnailSize(*file, Size(turned.width(), turned.height()));
    cell->configure(cell->nameLabel()->text().value_or(std::string()), platform::ViewImage{turned, image.scale},
                    FileCell::Preview::Ready, !compact_);
}

// --- navigation ---

void FilesViewController::navigateToFolders() {
    // Going back on purpose: the next launch opens on the folders, not this folder.
    setLastOpenedFolderURL(std::nullopt);
    retireHelpBubble(*this, "files.close-folder");
    if (navigateToFoldersHandler) {
        navigateToFoldersHandler();
        return;
    }
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(parent)) {
            if (navigation->topViewController().get() == this && navigation->viewControllers().size() > 1)
                navigation->popViewControllerAnimated(true);
            return;
        }
}

void FilesViewController::observeFolderNotices() {
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    auto arrived = [weak](const platform::Notification& notification) {
        if (auto screen = weak.lock()) screen->folderNoticeArrived(notification);
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    folderDeleted_ = center.addObserver(kFolderDidDeletedNotification, nullptr, arrived);
    folderUpdated_ = center.addObserver(kFolderDidUpdateNotification, nullptr, arrived);
    foreground_ = center.addObserver(platform::kApplicationWillEnterForegroundNotification, nullptr,
                                     [weak](const platform::Notification&) {
                                         if (auto screen = weak.lock()) screen->applicationWillEnterForeground();
                                     });
    // The bar's counts and the tiles' notes are made from the table: made again.
    languageChanged_ = observeLanguageChange([weak] {
        auto screen = weak.lock();
        if (!screen || !screen->isViewLoaded()) return;
        screen->emptyLabel_->setText(localizedValue("No drawings in this folder"));
        screen->updateBar();
        screen->reloadGrid();
    });
}

void FilesViewController::folderNoticeArrived(const platform::Notification& notification) {
    // Whichever screen posted it (this one included): a folder that is gone or hidden is
    // never left on screen.
    const auto notice = FolderNotice::from(notification);
    if (!notice.folder || !isEqualToURL(*notice.folder, folderURL_)) return;
    const bool hidden = notice.changed(kFolderPropertyHidden) && FolderInfo::isFolderURLHidden(folderURL_);
    if (notice.name != kFolderDidDeletedNotification && !hidden) return;
    // The poster finishes its own work first; the screen may have moved on meanwhile.
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    const Path gone = folderURL_;
    platform::DispatchQueue::main()->async([weak, gone, hidden] {
        auto screen = weak.lock();
        if (!screen || !isEqualToURL(screen->folderURL_, gone)) return;
        if (screen->presenter_) screen->presenter_->stop();
        if (screen->isViewLoaded() && screen->view()->window()) screen->navigateToFolders();
        // Under another screen it goes once it is in view again (viewDidAppear).
        else if (hidden) screen->hiddenWhileAway_ = true;
        else screen->deletedWhileAway_ = true;
    });
}

void FilesViewController::folderDidMove(const Path& folder) {
    if (isEqualToURL(folder, folderURL_)) return;
    folderURL_ = folder;
    if (titleBar_) {
        titleBar_->titleLabel->setText(folderTitle(folderURL_).empty() ? folderURL_.filename().string()
                                                                       : folderTitle(folderURL_));
        // Whether the new name fits the bar is the bar's to weigh again.
        titleBar_->setNeedsLayout();
    }
    if (isViewLoaded() && view()->window()) setLastOpenedFolderURL(folderURL_);
    reloadGrid();
    // The cover takes the new name, fading over.
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    platform::DispatchQueue::main()->async([weak] {
        if (auto screen = weak.lock()) screen->reloadFolderAnimated(true);
    });
}

void FilesViewController::showFolder(const Path& folder, std::optional<std::vector<Path>> appearing) {
    appearingFilesURLs_ = std::move(appearing);
    if (isEqualToURL(folder, folderURL_)) return;
    folderURL_ = folder;
    // What happened to the folder left behind no longer closes the screen.
    hiddenWhileAway_ = deletedWhileAway_ = false;
    if (!isViewLoaded()) return;
    cancelSelectMode();
    auto info = FolderInfo::folderInfoForFolderURL(folderURL_);
    sortKey_ = info && !info->sortKey().empty() ? info->sortKey() : FolderInfo::defaultSortKey();
    titleBar_->titleLabel->setText(folderTitle(folderURL_).empty() ? folderURL_.filename().string()
                                                                   : folderTitle(folderURL_));
    titleBar_->setNeedsLayout();
    // Another folder offers its own options and its own drawings; the presenter starts on
    // it as the screen comes back into view, the cover is read afresh then too.
    setupOptions();
    prepareSection();
    if (view()->window()) {
        presenter_->start();
        folderCover_->forget();
        reloadFolderAnimated(false);
    }
    reloadGrid();
}

void FilesViewController::pinchToClose(platform::GestureState state, double scale, double velocity) {
    const bool canStart = scale < 1 && !isSelecting() && !isDragging() && !busy_ && !tileRotation_->isRotating();
    // The scale shrinks as the folder closes: its velocity runs the other way, twice as
    // fast as the progress (half the size closes it).
    const bool followed = LibraryTransitions::shared()->followPinch(state, pinchClosingProgress(scale), -velocity * 2,
                                                                    canStart, [this] { navigateToFolders(); });
    if (!followed && closePinch_ && closePinch_->state() == platform::GestureState::Began)
        closePinch_->setState(platform::GestureState::Cancelled);
}

void FilesViewController::navigateToCanvas(const std::shared_ptr<Document>& document) {
    if (!document) return;
    lastOpenedURL_ = document->fileURL();
    if (documentPresenter) {
        documentPresenter(document);
        return;
    }
    auto canvas = std::dynamic_pointer_cast<platform::ViewController>(document->engineHost());
    if (!canvas) return;
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(parent)) {
            if (navigation->topViewController().get() == this) navigation->pushViewController(canvas, true);
            return;
        }
}

}  // namespace lumigra::library
