/*
 * Builds a tabbed grid of drawings and keeps it in step with a gallery object that holds the
 * images, categories, loading state and paging. User input goes to the gallery (category, vote,
 * unpost, next page), and the gallery answers through the listener callbacks, which reload the
 * grid or change single items and recompute the status text. The views are made in loadView before
 * viewDidLoad subscribes, because the callbacks use them. A drawing that must be found again later
 * is remembered by record name, since inserts and removals shift the indexes. The last methods
 * make detached copies of visible cells and bars for screen transitions.
 */
#include "cloud/screens/CommunityViewController.h"

#include "cloud/community/GalleryPaging.h"
#include "cloud/screens/CommunityCellStock.h"
#include "cloud/screens/CommunityGrid.h"
#include "cloud/screens/CommunityReportViewController.h"
#include "cloud/screens/CommunityServices.h"
#include "cloud/screens/CommunityUserViewController.h"
#include "cloud/screens/CommunityWaitText.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/core/Window.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/render/ViewRenderer.h"
#include "ui/foundation/LanguageChange.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/transitions/TransitionDurations.h"
#include "ui/views/SmallExtensions.h"

#include <algorithm>
#include <cmath>

namespace lumigra::cloud {

using namespace platform;

// A caller with a gallery of its own shares it with this screen; a null one is replaced here, so
// gallery_ is set before any other method uses it.
std::shared_ptr<CommunityViewController> CommunityViewController::communityViewController(std::shared_ptr<CommunityGallery> gallery) {
    if (!gallery) gallery = CommunityGallery::make({});
    return ViewController::make<CommunityViewController>(std::move(gallery));
}

CommunityViewController::CommunityViewController(std::shared_ptr<CommunityGallery> gallery) : gallery_(std::move(gallery)) {
    title = "Community";
}

// The value depends on verticalLayout_, so it has to be applied to the tabs again whenever that
// flag changes, as setupLayout does.
double CommunityViewController::tabControlSpacing() const { return verticalLayout_ ? 15 : 36; }

void CommunityViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::gray(0.96));

    headerView_ = View::make();
    headerView_->setBackgroundColor(ViewColor::gray(0.96));
    closeButton_ = Button::create(ButtonType::Custom);
    closeButton_->setTitleColor(ViewColor::gray(0.2), ControlStateNormal);
    closeButton_->titleLabel()->setFont(systemFont(16));
    // The controller owns these views and the views own their handlers, so a strong pointer in a
    // handler would form a cycle and keep the screen alive. The handlers below capture this weak
    // one instead.
    std::weak_ptr<CommunityViewController> weak = self<CommunityViewController>();
    closeButton_->addAction([weak](Control&) { if (auto s = weak.lock()) s->navigateToFolders(); }, ControlEventTouchUpInside);
    headerView_->addSubview(closeButton_);
    tabScrollView_ = View::make<ScrollView>();
    tabControl_ = TabControl::create();
    tabControl_->addAction([weak](Control& sender) {
        auto self = weak.lock();
        // A change event that leaves no tab selected is ignored; otherwise the tab's identifier is
        // the category's identifier, as galleryCategoriesReady fills the tabs with those.
        if (auto tab = static_cast<TabControl&>(sender).selectedTab(); self && tab) self->selectCategory(*tab);
    }, ControlEventValueChanged);
    tabScrollView_->addSubview(tabControl_);
    headerView_->addSubview(tabScrollView_);

    // Set before the grid is made, because the layout takes its direction from it. Later layout
    // passes compare against this flag to notice that the window has changed kind.
    verticalLayout_ = isVerticalDisplay(traitCollection());
    // The stock reads the gallery through these callbacks and keeps no list of its own here: the
    // number of drawings, the thumbnail file for an index, and the filling of a bar. The count is
    // 0 once the controller is gone.
    cellStock_ = CommunityCellStock::make(
        kCommunityButtonsKind,
        {[weak] {
             auto self = weak.lock();
             return self ? self->gallery_->images().size() : 0;
         },
         [weak](std::size_t index) { return weak.lock()->gallery_->images()[index].thumbnailFile(); },
         [weak](CommunityButtonsBar& bar, std::size_t index) {
             // The index is checked again because the gallery may have shrunk since the bar was
             // asked for.
             if (auto self = weak.lock(); self && index < self->gallery_->images().size()) self->configureBar(bar, index);
         }});
    collectionView_ = makeCommunityGrid(CommunityFilesLayout::make(verticalLayout_), cellStock_);
    collectionView_->supplementaryViewProvider = [weak](CollectionView&, const std::string& kind, IndexPath path)
        -> std::shared_ptr<CollectionReusableView> {
        if (kind != kCommunityButtonsKind) return nullptr;
        return weak.lock()->barForItem(path);
    };
    // Every item has exactly one extra view, its bar of buttons.
    collectionView_->kindsOfSupplementaryViewAtIndexPath = [](CollectionView&, CollectionViewLayout&, IndexPath) {
        return std::vector<std::string>{kCommunityButtonsKind};
    };
    collectionView_->didSelectItemAtIndexPath = [weak](CollectionView&, IndexPath path) {
        if (auto self = weak.lock()) self->selectItem(std::size_t(path.item));
    };
    collectionView_->didScroll = [weak](ScrollView&) { if (auto s = weak.lock()) s->scrollViewDidScroll(); };
    root->addSubview(collectionView_);

    // The empty "My Drawings": how to publish.
    emptyResultView_ = View::make();
    auto emptyTitle = emptyTitle_ = View::make<Label>();
    emptyTitle->setFont(systemFont(22, true));
    emptyTitle->textAlignment = TextAlignment::Center;
    emptyTitle->setFrame(Rect(0, 0, 420, 34));
    auto emptySubtitle = emptySubtitle_ = View::make<Label>();
    emptySubtitle->setFont(systemFont(15));
    emptySubtitle->setTextColor(ViewColor::gray(0.4));
    emptySubtitle->textAlignment = TextAlignment::Center;
    emptySubtitle->setNumberOfLines(0);
    emptySubtitle->setFrame(Rect(0, 44, 420, 44));
    emptyResultView_->addSubview(emptyTitle);
    emptyResultView_->addSubview(emptySubtitle);
    emptyResultView_->setHidden(true);
    root->addSubview(emptyResultView_);

    statusLabel_ = View::make<Label>();
    statusLabel_->setFont(systemFont(15));
    statusLabel_->setTextColor(ViewColor::gray(0.35));
    statusLabel_->textAlignment = TextAlignment::Center;
    statusLabel_->setNumberOfLines(4);  // a failure comes with its reason
    root->addSubview(statusLabel_);
    noticeLabel_ = View::make<Label>();
    noticeLabel_->setFont(systemFont(15));
    noticeLabel_->setTextColor(ViewColor::white());
    noticeLabel_->setBackgroundColor(ViewColor::gray(0.25, 0.92));
    noticeLabel_->layer()->setCornerRadius(10);
    noticeLabel_->textAlignment = TextAlignment::Center;
    noticeLabel_->setNumberOfLines(2);
    noticeLabel_->setHidden(true);
    root->addSubview(noticeLabel_);
    // Added last so that the header lies above the grid and the messages.
    root->addSubview(headerView_);
    setView(root);
    // Needs the close button and both labels of the empty page, so it comes after they are made.
    readTexts();
}

void CommunityViewController::readTexts() {
    closeButton_->setTitle("\u2039 " + localizedValue("Library"), ControlStateNormal);
    emptyTitle_->setText(localizedValue("Post to Community"));
    emptySubtitle_->setText(localizedValue("Tap the 3 dots to share and select Lumigra Community"));
}

// Subscribes before the gallery is started, so that the callbacks of the first load reach this
// screen.
void CommunityViewController::viewDidLoad() {
    gallery_->addListener(self<CommunityViewController>());
    std::weak_ptr<CommunityViewController> weak = self<CommunityViewController>();
    languageObserver_ = observeLanguageChange([weak] {
        if (auto self = weak.lock()) {
            self->readTexts();
            // The status text is chosen in updateStatus and not in readTexts, so a language change
            // has to run both.
            self->updateStatus();
        }
    });
    // A gallery that was used before may already have its categories; the tabs are then filled at
    // once by calling the callback directly, and the gallery is not started again.
    if (gallery_->hasCategories()) galleryCategoriesReady();
    else gallery_->start();
    updateStatus();
}

void CommunityViewController::viewDidLayoutSubviews() {
    const Rect b = view()->bounds();
    headerView_->setFrame(Rect(0, 0, b.size.width, kHeaderHeight));
    // The way back keeps its whole word ("‹ Bibliothèque" is longer than "‹ Library"); the
    // tabs start after it.
    const double closeWidth = std::max(110.0, std::ceil(closeButton_->intrinsicContentSize().width) + 4);
    closeButton_->setFrame(Rect(12, 14, closeWidth, 36));
    // The strip begins 8 points after the close button and ends 20 before the right edge. With a
    // button title 131.3 wide, closeWidth is 132 + 4 = 136 and stripX is 156, so a 600 wide view
    // leaves 424 for the tabs. A short title keeps the minimum of 110 and stripX is 130.
    const double stripX = 12 + closeWidth + 8;
    const Rect strip(stripX, 10, std::max(0.0, b.size.width - stripX - 20), 44);
    // Compared before the new frame is set, since afterwards the old width is lost. Only a change
    // of width scrolls back to the selected tab; other layout passes leave the user's own
    // scrolling of the tabs alone.
    const bool stripResized = tabScrollView_->frame().size.width != strip.size.width;
    tabScrollView_->setFrame(strip);
    const Size tabs = tabControl_->intrinsicContentSize();
    tabControl_->setFrame(Rect(0, 0, std::max(tabs.width, 10.0), 44));
    tabScrollView_->setContentSize(Size(tabs.width, 44));
    // The tabs may have come before the window had its size.
    if (stripResized) showSelectedTab();
    collectionView_->setFrame(Rect(0, kHeaderHeight, b.size.width, std::max(0.0, b.size.height - kHeaderHeight)));
    emptyResultView_->setFrame(Rect((b.size.width - 420) / 2, b.size.height / 2 - 60, 420, 100));
    // Keeps 20 points free on each side up to a limit of 640: a 500 wide view gives 460, a 1000
    // wide one gives 640. Views narrower than 40 give 0 and not a negative width.
    const double statusWidth = std::max(0.0, std::min(b.size.width - 40, 640.0));
    statusLabel_->setFrame(Rect((b.size.width - statusWidth) / 2, b.size.height / 2 - 45, statusWidth, 90));
    const double noticeWidth = std::max(0.0, std::min(b.size.width - 40, 560.0));
    noticeLabel_->setFrame(Rect((b.size.width - noticeWidth) / 2, b.size.height - 80, noticeWidth, 52));
    // Catches a change of window kind that shows up in a layout pass. Whichever of this and
    // traitCollectionDidChange comes first updates verticalLayout_, so the other finds nothing to
    // do.
    if (verticalLayout_ != isVerticalDisplay(traitCollection())) setupLayout();
}

void CommunityViewController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    // setupLayout uses the grid and the tabs, which do not exist until the view is loaded.
    if (isViewLoaded() && verticalLayout_ != isVerticalDisplay(traitCollection())) setupLayout();
}

// A new layout of the kind the window now has (one column when narrow, rows when wide).
void CommunityViewController::setupLayout() {
    // Updated first: the new layout and tabControlSpacing both depend on it, and the callers'
    // comparison would otherwise keep asking for another layout.
    verticalLayout_ = isVerticalDisplay(traitCollection());
    collectionView_->setCollectionViewLayout(CommunityFilesLayout::make(verticalLayout_));
    collectionView_->reloadData();
    tabControl_->setSpacing(tabControlSpacing());
}

std::vector<std::shared_ptr<KeyCommand>> CommunityViewController::keyCommands() const {
    // The method is const but the key handlers call a non-const action, so the constness is cast
    // away once here.
    std::weak_ptr<CommunityViewController> weak = std::const_pointer_cast<CommunityViewController>(self<CommunityViewController>());
    auto back = [weak](KeyCommand&) {
        if (auto self = weak.lock()) self->navigateToFolders();
    };
    // Escape goes back too, as it does from a folder's files: the header's "‹ Library" is
    // the way out a user looks for, and the key they try first.
    return {ResponderUtils::keyCommandWithInput("w", KeyModifierCommand, std::string("Close"), back),
            ResponderUtils::keyCommandWithInput(KeyInputEscape, 0, std::nullopt, back)};
}

void CommunityViewController::galleryCategoriesReady() {
    std::vector<std::string> tabs;
    for (const auto& c : gallery_->categories()) tabs.push_back(c.identifier);
    // A gallery with no category chosen yet shows the default one as selected.
    const std::string current = gallery_->categoryIdentifier().empty() ? std::string(CommunityCategory::kDefaultIdentifier)
                                                                       : gallery_->categoryIdentifier();
    // Filling the tabs is not the user choosing one.
    fillingTabs_ = true;
    tabControl_->setTabs(tabs);
    tabControl_->setSelectedTab(current);
    fillingTabs_ = false;
    // The buttons for the new tabs are laid out before the spacing and the scroll position are
    // worked out from them.
    tabControl_->layoutIfNeeded();
    tabControl_->setSpacing(tabControlSpacing());
    tabControl_->setAlpha(0);
    // Forces viewDidLayoutSubviews to run now, which gives the strip its content size for the new
    // tabs. Without it showSelectedTab would measure against the width of the old ones.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    showSelectedTab();
    View::animate(transition_durations::defaultDuration, [weak = std::weak_ptr(tabControl_)] {
        if (auto tabs = weak.lock()) tabs->setAlpha(1);
    });
}

// The selected tab in sight: centred in its strip where the tabs are wider than the
// strip, the strip unscrolled where they fit.
void CommunityViewController::showSelectedTab() {
    // The selected button's frame is read next, so it has to be up to date.
    tabControl_->layoutIfNeeded();
    double offset = 0;
    if (auto button = tabControl_->selectedButton()) {
        const double c = button->frame().center().x, h = tabScrollView_->bounds().size.width / 2;
        const double width = tabScrollView_->contentSize().width;
        // h is half the strip, c the centre of the selected button. With a strip of 400 and tabs
        // 1000 wide, c = 150 is less than h and stays at offset 0; c = 700 gives 700 - 200 = 500;
        // c = 900 would pass the end, so the offset stops at 1000 - 400 = 600. A strip without a
        // size yet also gives 0.
        if (h > 0 && width > h * 2 && c >= h) offset = c + h < width ? c - h : width - h * 2;
    }
    tabScrollView_->setContentOffset(Point(offset, 0));
}

void CommunityViewController::selectCategory(const std::string& identifier) {
    // Choosing the current category again does nothing, so the drawings are not loaded anew.
    // fillingTabs_ holds back the events that galleryCategoriesReady causes while it sets up the
    // tabs.
    if (fillingTabs_ || identifier == gallery_->categoryIdentifier()) return;
    gallery_->setCategory(identifier);
    // Brings the tabs along when the category was chosen from code; after a tap they already
    // agree.
    if (tabControl_->selectedTab() != identifier) {
        tabControl_->setSelectedTab(identifier);
        tabControl_->layoutIfNeeded();
    }
}

// Forgets the old failure and the selected drawing before updateStatus runs, because a remembered
// failure would otherwise be shown for the new, still empty list.
void CommunityViewController::galleryDidReset() {
    failure_.clear();
    failureWait_.reset();
    selectedName_.reset();
    collectionView_->reloadData();
    // The start of the content lies at minus the insets: with insets of 20 left and 10 top, the
    // offset is (-20, -10). An offset of 0 would hide that margin.
    collectionView_->setContentOffset(Point(-collectionView_->contentInset().left, -collectionView_->contentInset().top));
    updateStatus();
}

void CommunityViewController::galleryDidInsert(std::size_t index) {
    // The grid has a single section, so the gallery index is the item number. The item count comes
    // from the gallery, which must already hold the new drawing when this is called.
    collectionView_->insertItemsAtIndexPaths({{0, long(index)}});
    updateStatus();
}

void CommunityViewController::galleryDidRemove(std::size_t index) {
    collectionView_->deleteItemsAtIndexPaths({{0, long(index)}});
    updateStatus();
}

// Refreshes the cell and its bar in place, without reloading the item. When the grid has no bar
// for it at the moment, that step is skipped, and barForItem fills the bar with current values
// when it is next asked for.
void CommunityViewController::galleryDidUpdate(std::size_t index) {
    const IndexPath path{0, long(index)};
    refreshCommunityCell(*collectionView_, index, gallery_->images()[index].thumbnailFile());
    if (auto bar = std::dynamic_pointer_cast<CommunityButtonsBar>(collectionView_->supplementaryView(kCommunityButtonsKind, path)))
        configureBar(*bar, index);
}

void CommunityViewController::galleryLoadingChanged(bool) { updateStatus(); }

// The status line is brought up to date in any case; the notice further down is only for a failure
// with a waiting time while drawings are on screen.
void CommunityViewController::galleryDidFail(const CloudError& error) {
    failure_ = error.message;
    failureWait_ = error.retryAfterSeconds;
    updateStatus();
    // Over the drawings the status line is not shown: a notice says when to try again,
    // until that time has come.
    if (!isViewLoaded() || !failureWait_ || gallery_->images().empty()) return;
    noticeLabel_->setText(communityWaitText(*failureWait_));
    noticeLabel_->setHidden(false);
    // Each notice takes a new number, and its timer hides the label only if that number is still
    // the latest. If a 30 second wait is followed 20 seconds later by another of 30, the first
    // timer finds 2 instead of its 1 and leaves the label; the second hides it at 50 seconds.
    const int shown = ++noticeShown_;
    std::weak_ptr<CommunityViewController> weak = self<CommunityViewController>();
    DispatchQueue::main()->asyncAfter(double(*failureWait_), [weak, shown] {
        if (auto self = weak.lock(); self && self->noticeShown_ == shown) self->noticeLabel_->setHidden(true);
    });
}

// Picks one text by priority, and only while there are no drawings: loading, then a wait asked for
// by the service, then another failure with its reason, then an empty category. An empty text
// hides the label. The how-to-publish page is switched separately, and the text for an empty
// category gives way to it.
void CommunityViewController::updateStatus() {
    if (!isViewLoaded()) return;
    const bool empty = gallery_->images().empty();
    emptyResultView_->setHidden(!gallery_->showsEmptyResult());
    std::string status;
    if (empty && gallery_->isLoading()) status = localizedValue("Loading…");
    else if (empty && failureWait_)
        status = communityWaitText(*failureWait_);
    else if (empty && !failure_.empty())
        status = localizedValue("The community cannot be reached right now") + "\n" + failure_;
    else if (empty && !gallery_->showsEmptyResult() && gallery_->hasCategories()) status = localizedValue("No drawings here yet");
    statusLabel_->setText(status);
    statusLabel_->setHidden(status.empty());
}

std::shared_ptr<CollectionReusableView> CommunityViewController::barForItem(IndexPath path) {
    // The cast is unchecked, so this kind and reuse identifier must be registered with
    // CommunityButtonsBar. An item past the end of the images gets its bar without any
    // configuration.
    auto bar = std::static_pointer_cast<CommunityButtonsBar>(
        collectionView_->dequeueReusableSupplementaryView(kCommunityButtonsKind, CommunityButtonsBar::kReuseIdentifier, path));
    if (std::size_t(path.item) < gallery_->images().size()) configureBar(*bar, std::size_t(path.item));
    return bar;
}

// The state first, the handlers after it, the report handler last (it lays the buttons out).
void CommunityViewController::configureBar(CommunityButtonsBar& bar, std::size_t index) {
    // The index has to be in range and the image must have a record; the callers check the range.
    const auto& image = gallery_->images()[index];
    const std::string name = image.record()->recordName;
    const auto options = gallery_->barOptions();
    std::weak_ptr<CommunityViewController> weak = self<CommunityViewController>();
    // The handlers run long after this call, when the index may have moved, so they look the
    // drawing up by name. A drawing at 5 when the bar was filled is at 6 after an insert at 0, and
    // the tap then acts on 6. If it has been removed, the lookup gives nothing and the tap is
    // ignored.
    auto indexOf = [weak, name]() -> std::optional<std::size_t> {
        auto self = weak.lock();
        return self ? self->gallery_->indexOfImage(name) : std::nullopt;
    };
    bar.setVoted(gallery_->isVoted(name));
    bar.setVoteCount(image.voteCount());
    bar.setVoteCountHidden(options.voteCountHidden);
    // Bars are reused for other drawings, so every handler is set on each call, and to null where
    // the gallery's options do not offer the action. Otherwise a bar could keep a button from its
    // earlier use.
    bar.setVoteHandler(options.vote ? CommunityButtonsBar::Handler([weak, name] {
        if (auto self = weak.lock()) self->gallery_->toggleVote(name);
    }) : nullptr);
    bar.setTrashHandler(options.trash ? CommunityButtonsBar::Handler([weak, indexOf] {
        // indexOf gives a value only while the controller exists, which is why the pointer locked
        // here is used without another test.
        if (auto i = indexOf()) weak.lock()->unpostImage(*i);
    }) : nullptr);
    // Import does not depend on barOptions and is set for every drawing.
    bar.setImportHandler([weak, indexOf] {
        if (auto i = indexOf()) weak.lock()->importImage(*i);
    });
    bar.setReportHandler(options.report ? CommunityButtonsBar::Handler([weak, indexOf] {
        if (auto i = indexOf()) weak.lock()->presentReportForImage(*i);
    }) : nullptr);
}

void CommunityViewController::importImage(std::size_t index) {
    const auto& image = gallery_->images()[index];
    const std::string file = image.largestPictureFile();
    auto& import = CommunityServices::shared().importPicture;
    // Either a drawing with no picture file at hand or a program with no import function installed
    // ends in the same toast; the function is called only with a file name that is not empty.
    if (file.empty() || !import) {
        ViewControllerUtils::presentToastWithTitle(*this, localizedValue("This drawing cannot be imported now"));
        return;
    }
    import(file, image.title().value_or(""));
}

// Asks the gallery to remove the drawing and shows a toast when the answer carries no error. The
// grid is not touched here; items leave it through galleryDidRemove.
void CommunityViewController::unpostImage(std::size_t index) {
    std::weak_ptr<CommunityViewController> weak = self<CommunityViewController>();
    gallery_->unpost(gallery_->images()[index].record()->recordName, [weak](const std::optional<CloudError>& error) {
        if (auto self = weak.lock(); self && !error)
            ViewControllerUtils::presentToastWithTitle(*self, localizedValue("Removed from the community"));
    });
}

void CommunityViewController::scrollViewDidScroll() {
    const auto layout = std::dynamic_pointer_cast<CommunityFilesLayout>(collectionView_->collectionViewLayout());
    ScrollMeasures m;
    m.offsetX = collectionView_->contentOffset().x;
    m.offsetY = collectionView_->contentOffset().y;
    // One screen ahead of the end, so the next page is there before it is reached.
    m.boundsWidth = collectionView_->bounds().size.width * 2;
    m.boundsHeight = collectionView_->bounds().size.height * 2;
    m.insetRight = collectionView_->contentInset().right;
    m.insetBottom = collectionView_->contentInset().bottom;
    m.contentWidth = collectionView_->contentSize().width;
    m.contentHeight = collectionView_->contentSize().height;
    // Anything but a vertical CommunityFilesLayout is measured along the horizontal axis.
    const ScrollAxis axis = layout && layout->isVertical() ? ScrollAxis::Vertical : ScrollAxis::Horizontal;
    // This runs for each scroll event, so the loading state is passed along with the position, as
    // is whether more pages exist.
    if (wantsNextPage(axis, m, gallery_->isLoading(), gallery_->hasMorePages())) gallery_->requestNextPage();
}

// Remembers the drawing before navigating, so that a transition started by the push can already
// ask for selectedImage and selectedImageView. An index past the end is ignored.
void CommunityViewController::selectItem(std::size_t index) {
    if (index >= gallery_->images().size()) return;
    selectedName_ = gallery_->images()[index].record()->recordName;
    navigateToCommunityUserForImage(index);
}

void CommunityViewController::navigateToFolders() {
    auto navigation = std::dynamic_pointer_cast<NavigationController>(parentViewController());
    // While another screen is on top, a late tap or key press must not pop that one.
    if (navigation && navigation->topViewController().get() != this) return;
    if (navigation && navigation->viewControllers().size() > 1) {
        navigation->popViewControllerAnimated(true);
        return;
    }
    // Shown on its own (opened by a link): it closes.
    auto presenter = navigation ? navigation->presentingViewController() : presentingViewController();
    if (presenter) presenter->dismissViewControllerAnimated(true);
}

void CommunityViewController::navigateToCommunityUserForImage(std::size_t index) {
    auto navigation = std::dynamic_pointer_cast<NavigationController>(parentViewController());
    // Only the screen on top may push, so a second tap after the author's page has been pushed
    // does not add another. Without a navigation controller the tap has no effect.
    if (!navigation || navigation->topViewController().get() != this) return;
    // The page gets the same gallery object as this screen, together with the drawing it was
    // opened from. The index is not checked here; selectItem has done so.
    navigation->pushViewController(CommunityUserViewController::communityUserViewController(gallery_, gallery_->images()[index]), true);
}

// The index must be in range; the bar's handler finds it by name just before calling this.
void CommunityViewController::presentReportForImage(std::size_t index) {
    auto report = CommunityReportViewController::communityReportViewController(gallery_, gallery_->images()[index]);
    CommunityReportViewController::registerPresentation();
    ViewControllerUtils::useDefaultPresentation(*report);
    presentViewController(report, true);
}

// --- views for the transitions ---

std::shared_ptr<View> CommunityViewController::copyOfCell(const CommunityFileCell& cell) const {
    auto copy = View::make<ImageView>();
    copy->contentMode = ContentMode::ScaleAspectFill;
    // The picture fills the frame and may be larger than it, so it is clipped to the frame.
    copy->setClipsToBounds(true);
    copy->layer()->setCornerRadius(6);
    copy->setBackgroundColor(ViewColor::white());
    copy->setImage(cell.imageView()->image());
    // The frame is in window coordinates, so the copy can be placed outside the grid while the
    // cell stays where it is.
    copy->setFrame(cell.convertRectTo(cell.bounds(), nullptr));
    return copy;
}

// Goes through the visible cells and skips those whose item is no longer in the gallery. The
// excluded drawing is recognised by record name; with no image given, or one without a record,
// nothing is left out.
std::vector<std::shared_ptr<View>> CommunityViewController::imagesViewsExceptingImage(const std::optional<CommunityImage>& image) const {
    std::vector<std::shared_ptr<View>> views;
    for (const auto& cell : collectionView_->visibleCells()) {
        auto path = collectionView_->indexPathForCell(*cell);
        if (!path || std::size_t(path->item) >= gallery_->images().size()) continue;
        if (image && image->record() && gallery_->images()[std::size_t(path->item)].record()->recordName == image->record()->recordName)
            continue;
        views.push_back(copyOfCell(static_cast<const CommunityFileCell&>(*cell)));
    }
    // Sorts from left to right, and from larger to smaller y where the centres share an x: (100,
    // 50), (100, 300), (40, 200) become (40, 200), (100, 300), (100, 50).
    std::sort(views.begin(), views.end(), [](const auto& a, const auto& b) {
        const Point ca = a->center(), cb = b->center();
        return ca.x != cb.x ? ca.x < cb.x : ca.y > cb.y;
    });
    return views;
}

std::vector<std::shared_ptr<View>> CommunityViewController::imagesViews() const { return imagesViewsExceptingImage(std::nullopt); }

// Gives null when the image has no record, has left the gallery, or has no cell in the grid at the
// moment, so callers must be ready for no view.
std::shared_ptr<View> CommunityViewController::imageViewForImage(const CommunityImage& image) const {
    if (!image.record()) return nullptr;
    auto index = gallery_->indexOfImage(image.record()->recordName);
    if (!index) return nullptr;
    auto cell = std::dynamic_pointer_cast<CommunityFileCell>(collectionView_->cellForItem({0, long(*index)}));
    return cell ? copyOfCell(*cell) : nullptr;
}

// Looks the remembered name up afresh each time, so the result is the gallery's current version of
// the drawing, or nothing after a reset or once it has been removed.
std::optional<CommunityImage> CommunityViewController::selectedImage() const {
    if (!selectedName_) return std::nullopt;
    auto index = gallery_->indexOfImage(*selectedName_);
    if (!index) return std::nullopt;
    return gallery_->images()[*index];
}

std::shared_ptr<View> CommunityViewController::selectedImageView() const {
    auto image = selectedImage();
    return image ? imageViewForImage(*image) : nullptr;
}

std::vector<std::shared_ptr<View>> CommunityViewController::supplementaryViews() const {
    std::vector<std::shared_ptr<View>> views;
    for (const auto& path : collectionView_->indexPathsForVisibleItems()) {
        auto bar = collectionView_->supplementaryView(kCommunityButtonsKind, path);
        if (!bar) continue;
        auto snapshot = View::make<ImageView>();
        // Rendered at twice the size and labelled with the same scale, so a bar of 120 by 30
        // points becomes 240 by 60 pixels and still measures 120 by 30. The snapshot stays as it
        // is when the bar is reused.
        snapshot->setImage(ViewImage{ViewRenderer::renderToImage(*bar, 2), 2});
        snapshot->setFrame(bar->convertRectTo(bar->bounds(), nullptr));
        views.push_back(snapshot);
    }
    return views;
}

}  // namespace lumigra::cloud
