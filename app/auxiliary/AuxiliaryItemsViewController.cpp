/*
 * Shows the entries of an AuxiliaryPage as a strip with one item centred, and closes the page on a
 * button, key or pan. loadView builds the views and wires the strip's callbacks; each layout pass
 * then sizes them and, when the size changed, centres an item. Scrolling moves the folder cover,
 * fades the titles and blends the background, all computed from the layout's current state. A pan
 * runs through panBegan, panChanged and panEnded in that order, sharing panClose_ and
 * closeDriver_; the latter decides whether a navigation transition or a plain fade follows the
 * finger.
 */
#include "app/auxiliary/AuxiliaryItemsViewController.h"

#include "app/auxiliary/AuxiliaryPages.h"
#include "app/help/HelpPictures.h"
#include "platform/foundation/DisplayTraits.h"
#include "platform/graphics/NamedColors.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/input/PanGestureRecognizer.h"
#include "platform/view/navigation/NavigationController.h"
#include "ui/controls/DrawablesBlendingView.h"
#include "ui/foundation/Localization.h"
#include "ui/graphics/AssetImages.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/transitions/GestureDrivenNavigation.h"
#include "ui/views/CollectionTitlesReusableView.h"
#include "ui/views/SmallExtensions.h"

#include <algorithm>

namespace lumigra {

using namespace platform;

platform::ViewImage auxiliaryPicture(const std::string& name) {
    // A bundled asset wins; the drawn picture is only the fallback for a name without one. An
    // empty name skips both lookups and gives an empty image.
    if (name.empty()) return {};
    auto image = assetImageNamed(name);
    return image.isNull() ? drawnHelpPicture(name) : image;
}

std::shared_ptr<AuxiliaryItemsViewController> AuxiliaryItemsViewController::auxiliaryPageWithIdentifier(
    const std::string& identifier) {
    // Identifiers must match exactly, and an unknown one gives null, which the caller has to
    // check.
    if (identifier == "tutorials") return ViewController::make<AuxiliaryTutorialsViewController>();
    if (identifier == "tools") return ViewController::make<AuxiliaryToolsViewController>();
    if (identifier == "adverts") return ViewController::make<AuxiliaryAdvertsViewController>();
    return nullptr;
}

std::shared_ptr<AuxiliaryItemsLayout> AuxiliaryItemsViewController::makeLayout() const {
    return std::make_shared<AuxiliaryItemsLayout>();
}

std::shared_ptr<AuxiliaryItemsLayout> AuxiliaryItemsViewController::layout() const {
    // Null before loadView has made the strip, or if the strip carries another kind of layout. The
    // methods that go through here test for that and then do nothing or return no value.
    return collectionView_ ? std::dynamic_pointer_cast<AuxiliaryItemsLayout>(collectionView_->collectionViewLayout()) : nullptr;
}

std::vector<std::string> AuxiliaryItemsViewController::kindsOfSupplementaryViewAtIndexPath(IndexPath indexPath) const {
    std::vector<std::string> kinds{kAuxiliaryTitleKind};
    // The subtitle row depends on the entry having the key at all, not on its text. The button
    // kind is not listed here, so a subclass that wants buttons overrides this method.
    if (indexPath.item < long(page_.entries.size()) && page_.entries[indexPath.item].subtitle)
        kinds.push_back(kAuxiliarySubtitleKind);
    return kinds;
}

void AuxiliaryItemsViewController::configureCell(CollectionViewCell& cell, IndexPath indexPath) const {
    // The cast relies on "Item" being registered with AuxiliaryItemCell in loadView. The index is
    // not checked here, so an override or a caller must keep to paths within the entries.
    auto& item = static_cast<AuxiliaryItemCell&>(cell);
    item.imageView->setImage(auxiliaryPicture(page_.entries[indexPath.item].imageName));
}

void AuxiliaryItemsViewController::loadView() {
    auto root = View::make<View>();
    root->setBackgroundColor(ViewColor::rgb(30, 30, 34));
    // Made even when the page has no blended background, because viewDidLayoutSubviews sets its
    // frame without a null check; only adding it to the page is conditional. It goes in first and
    // so lies beneath the cover and the strip.
    backgroundView_ = View::make<DrawablesBlendingView>();
    if (hasBlendedBackground()) root->addSubview(backgroundView_);
    folderImageView_ = View::make<ImageView>();
    folderImageView_->contentMode = ContentMode::ScaleAspectFit;
    root->addSubview(folderImageView_);

    // The page owns the strip, the recogniser and the button, and these own the closures below. A
    // strong pointer in the closures would form a cycle and keep the page alive for good, so each
    // one locks this weak pointer when it runs.
    std::weak_ptr<AuxiliaryItemsViewController> weak = self<AuxiliaryItemsViewController>();
    // The strip starts with an empty frame, so the first layout pass with real bounds sees a
    // difference and centres the first item.
    collectionView_ = CollectionView::create(Rect(), makeLayout());
    collectionView_->setBackgroundColor(ViewColor::clear());
    collectionView_->registerCell("Item", [] { return View::make<AuxiliaryItemCell>(); });
    // The title stands just above its item and the subtitle just under it; both fade
    // against the strip's own middle, which beside the sidebar is not the window's.
    std::weak_ptr<CollectionView> strip = collectionView_;
    // Returns a factory rather than a view: the outer call fixes which label is wanted, the inner
    // one runs when a new view is needed. The strip stores the factory, so it is captured weakly
    // or it would own itself.
    auto titles = [strip](CollectionTitlesReusableView::Labels labels, bool isTitle) {
        return [strip, labels, isTitle]() -> std::shared_ptr<CollectionReusableView> {
            auto view = CollectionTitlesReusableView::create(labels);
            auto label = isTitle ? view->titleLabel : view->subtitleLabel;
            label->setFont(systemFont(isTitle ? 30 : 17, isTitle));
            view->setPlacement(isTitle ? CollectionTitlesReusableView::Placement::Bottom
                                       : CollectionTitlesReusableView::Placement::Top);
            view->setCentringView(strip.lock());
            return view;
        };
    };
    collectionView_->registerSupplementaryView(kAuxiliaryTitleKind, "Title",
                                               titles(CollectionTitlesReusableView::Labels::TitleOnly, true));
    collectionView_->registerSupplementaryView(kAuxiliarySubtitleKind, "Subtitle",
                                               titles(CollectionTitlesReusableView::Labels::SubtitleOnly, false));
    collectionView_->registerSupplementaryView(kAuxiliaryButtonKind, "Button", [] { return View::make<AuxiliaryButtonView>(); });
    collectionView_->numberOfSectionsProvider = [](CollectionView&) { return 1L; };
    collectionView_->numberOfItemsProvider = [weak](CollectionView&, long) {
        auto s = weak.lock();
        return s ? long(s->page_.entries.size()) : 0L;
    };
    collectionView_->cellProvider = [weak](CollectionView& cv, IndexPath path) {
        auto cell = cv.dequeueReusableCell("Item", path);
        if (auto s = weak.lock()) {
            auto& item = static_cast<AuxiliaryItemCell&>(*cell);
            // Set anew each time a cell is handed out, since a reused cell still holds the
            // closure, and with it the path, of the item it showed before. The tap reaches
            // didTapItem only if its item is centred; otherwise it just scrolls there.
            item.tapped = [weak, path] {
                if (auto s = weak.lock())
                    s->performBlockForItemAtIndexPath(path, [weak](IndexPath p) { if (auto s = weak.lock()) s->didTapItem(p); });
            };
            s->configureCell(*cell, path);
        }
        return cell;
    };
    collectionView_->supplementaryViewProvider = [weak](CollectionView& cv, const std::string& kind, IndexPath path) {
        auto s = weak.lock();
        // A kind that is neither title nor subtitle is taken for the button.
        const std::string reuse = kind == kAuxiliaryTitleKind ? "Title" : kind == kAuxiliarySubtitleKind ? "Subtitle" : "Button";
        auto view = cv.dequeueReusableSupplementaryView(kind, reuse, path);
        // With the page gone or the path past the last entry, the view is still returned, but
        // without new texts.
        if (!s || path.item >= long(s->page_.entries.size())) return view;
        const auto& entry = s->page_.entries[path.item];
        if (auto titles = std::dynamic_pointer_cast<CollectionTitlesReusableView>(view)) {
            // Each row has the one label it shows: the other text goes nowhere.
            titles->setTitle(localizedValue(entry.title));
            titles->setSubtitle(localizedValue(entry.subtitle.value_or("")));
            titles->setTextColor(namedColor("auxiliary.titles").value_or(Color::white()));
        } else if (auto button = std::dynamic_pointer_cast<AuxiliaryButtonView>(view)) {
            button->button->setTitle(localizedValue(entry.linkTitle.value_or("")), ControlStateNormal);
            // Replaced on each use for the same reason as a cell's closure: the path changes when
            // the view is reused.
            button->tapped = [weak, path] { if (auto s = weak.lock()) s->didTapButtonOfItem(path); };
        }
        return view;
    };
    collectionView_->kindsOfSupplementaryViewAtIndexPath = [weak](CollectionView&, CollectionViewLayout&, IndexPath path) {
        auto s = weak.lock();
        return s ? s->kindsOfSupplementaryViewAtIndexPath(path) : std::vector<std::string>{};
    };
    collectionView_->targetContentOffsetForProposedContentOffset = [weak](CollectionView&, Point proposed) -> std::optional<Point> {
        auto s = weak.lock();
        auto layout = s ? s->layout() : nullptr;
        if (!layout) return std::nullopt;
        // The layout picks the resting place, so a swipe ends on a position of its choosing rather
        // than wherever the movement would run out.
        return layout->targetContentOffsetForProposedContentOffset(proposed);
    };
    collectionView_->didScroll = [weak](ScrollView&) { if (auto s = weak.lock()) s->scrollViewDidScroll(); };
    root->addSubview(collectionView_);

    pan_ = PanGestureRecognizer::create();
    pan_->addTarget([weak](GestureRecognizer& r) {
        auto s = weak.lock();
        if (!s) return;
        auto& pan = static_cast<PanGestureRecognizer&>(r);
        // Measured in the page's own view and not in the strip, whose coordinates shift as it
        // scrolls.
        const double x = pan.locationInView(s->view().get()).x;
        switch (pan.state()) {
            case GestureState::Began: s->panBegan(x); break;
            case GestureState::Changed: s->panChanged(x); break;
            case GestureState::Ended: s->panEnded(pan.velocityInView(s->view().get()).x); break;
            // A cancelled gesture is passed on as a slight leftward velocity, the direction in
            // which letting go brings the page back.
            case GestureState::Cancelled: s->panEnded(-1); break;
            default: break;
        }
    });
    // A rightward pan on the first item closes the page; any other swipe belongs to the
    // strip.
    pan_->shouldBegin = [weak](GestureRecognizer& r) {
        auto s = weak.lock();
        if (!s) return false;
        const auto v = static_cast<PanGestureRecognizer&>(r).velocityInView(s->view().get());
        // A velocity of (300, 80) on the first item begins the pan; (300, 400) is mostly vertical
        // and (-300, 0) goes left, so both are refused. With no current item known, the strip
        // counts as being on its first.
        return v.x > 0 && std::abs(v.x) > std::abs(v.y) && s->currentIndexPath().value_or(IndexPath{0, 0}).item == 0;
    };
    root->addGestureRecognizer(pan_);
    // A pan or a key closes the page too, but neither is seen: the button is.
    closeButton_ = Button::create(ButtonType::System);
    closeButton_->setTitle(localizedValue("Close"), ControlStateNormal);
    closeButton_->setTitleColor(ViewColor::white(), ControlStateNormal);
    closeButton_->addAction([weak](Control&) { if (auto s = weak.lock()) s->navigateToFolders(); }, ControlEventTouchUpInside);
    root->addSubview(closeButton_);
    // The page covers the window it is shown in, whatever size the window takes later.
    root->autoresizingMask = FlexibleWidth | FlexibleHeight;
    setView(root);
}

void AuxiliaryItemsViewController::viewDidLoad() {
    folderImageView_->setImage(auxiliaryPicture(page_.info.imageName));
}

void AuxiliaryItemsViewController::viewDidLayoutSubviews() {
    const Rect bounds = view()->bounds();
    backgroundView_->setFrame(bounds);
    // Only a changed frame recentres the strip. Without this test, each layout pass would jump to
    // an item and break off a swipe in progress.
    if (collectionView_->frame() != bounds) {
        collectionView_->setFrame(bounds);
        collectionView_->collectionViewLayout()->invalidateLayout();
        // The new layout has to be in place before scrolling, because offsetCentring reads item
        // frames, and those depend on the new size.
        collectionView_->layoutIfNeeded();
        scrollToIndexPath(currentIndexPath().value_or(IndexPath{0, 0}), false);
    }
    // These two run on each pass, resized or not, and after the scroll, since both are computed
    // from the strip's offset.
    updateFolderImageViewPosition();
    updateBackgroundView();
    closeButton_->setFrame({12, 10, 76, 32});
}

std::optional<IndexPath> AuxiliaryItemsViewController::currentIndexPath() const {
    auto l = layout();
    return l ? l->currentIndexPath() : std::nullopt;
}

std::optional<IndexPath> AuxiliaryItemsViewController::nextIndexPath() const {
    auto l = layout();
    return l ? l->nextIndexPath() : std::nullopt;
}

void AuxiliaryItemsViewController::scrollToIndexPath(IndexPath indexPath, bool animated) {
    auto l = layout();
    // Indexes outside the entries are ignored, so callers may step past either end without
    // checking. The section is not looked at, as there is just one.
    if (!l || indexPath.item < 0 || indexPath.item >= long(page_.entries.size())) return;
    collectionView_->setContentOffset(l->offsetCentring(indexPath.item), animated);
}

// Takes an optional so that a lookup which may find nothing can be passed straight in. When the
// item is not the centred one, the block is dropped, not postponed until the scroll ends: a second
// call is needed to run it. No known current item counts as not centred.
void AuxiliaryItemsViewController::performBlockForItemAtIndexPath(const std::optional<IndexPath>& indexPath,
                                                                  const std::function<void(IndexPath)>& block) {
    if (!indexPath) return;
    if (indexPath != currentIndexPath()) {
        scrollToIndexPath(*indexPath, true);
        return;
    }
    if (block) block(*indexPath);
}

// An override has to call this version too, or the cover, the titles and the background stop
// following the strip.
void AuxiliaryItemsViewController::scrollViewDidScroll() {
    updateFolderImageViewPosition();
    updateTitlesAlpha();
    updateBackgroundView();
}

std::vector<std::shared_ptr<View>> AuxiliaryItemsViewController::itemsViews() const {
    auto cells = collectionView_->visibleCells();
    // Puts the cells in item order, whatever order the strip lists them in. A cell without an
    // index path sorts as item 0.
    std::sort(cells.begin(), cells.end(), [this](const auto& a, const auto& b) {
        const auto pa = collectionView_->indexPathForCell(*a), pb = collectionView_->indexPathForCell(*b);
        return pa.value_or(IndexPath{0, 0}).item < pb.value_or(IndexPath{0, 0}).item;
    });
    return {cells.begin(), cells.end()};
}

std::vector<std::shared_ptr<View>> AuxiliaryItemsViewController::supplementaryViews() const {
    std::vector<std::shared_ptr<View>> views;
    // Hidden views are left out. Unlike itemsViews, the result keeps the order of the subviews and
    // is not sorted by item.
    for (const auto& view : collectionView_->subviews())
        if (!view->isHidden() && (std::dynamic_pointer_cast<CollectionTitlesReusableView>(view) ||
                                  std::dynamic_pointer_cast<AuxiliaryButtonView>(view)))
            views.push_back(view);
    return views;
}

void AuxiliaryItemsViewController::updateTitlesAlpha() {
    for (const auto& view : collectionView_->subviews())
        if (auto titles = std::dynamic_pointer_cast<CollectionTitlesReusableView>(view)) titles->updateAlpha();
}

void AuxiliaryItemsViewController::updateFolderImageViewPosition() {
    auto l = layout();
    if (!l) return;
    const double W = view()->bounds().width(), w = l->pageItemSize().width, s = l->minimumLineSpacing();
    // How far the strip has moved from rest on its first item.
    const double x = collectionView_->contentOffset().x - l->offsetCentring(0).x;
    // At a width of 1024, w is 502 and s is 64, so at rest d is -827, which the limits raise to
    // -763: the frame starts at -502 and its right edge is at 0. Dragging the first item right
    // uses up the 64-point gap before anything moves. At x = -100, d is -727 and 36 points of the
    // cover show; from x = -261 on it stays at -566.
    const double d = -W / 2 - w / 2 - s - x;
    // Parked with its right edge on the left edge; a first item dragged right brings it
    // in at the place of a would-be previous item. On a window too small for both ends
    // of the range the cover stays parked.
    const double constant = std::max(-W / 2 - w / 2, std::min(d, -w - s));
    // Top and height come from the frame the item is shown in, so they follow the adverts'
    // scaling, while the width stays the unscaled page width. Subtracting the offset turns the
    // strip's content coordinates into the page's.
    const Rect item = l->cellFrameAtIndexPath({0, 0});
    const double y = item.minY() - collectionView_->contentOffset().y;
    folderImageView_->setFrame({W / 2 + constant - w / 2, y, w, item.height()});
}

void AuxiliaryItemsViewController::updateBackgroundView() {
    auto l = layout();
    auto current = currentIndexPath();
    if (!l || !current || !hasBlendedBackground()) return;
    // Where the layout names no next item, the current one stands on both sides and the colour
    // does not change.
    const IndexPath next = nextIndexPath().value_or(*current);
    // Updated on each call, as progress changes with every bit of scrolling: 0.25 of the way gives
    // 0.75. The drawables below are replaced only when the pair of rows changes.
    backgroundView_->setBlending(1 - l->progress());
    // The rows start out as 0 and 0, which can already match on the first call, so a missing front
    // drawable also lets the colours be set.
    if (current->item == currentRow_ && next.item == nextRow_ && backgroundView_->frontDrawable()) return;
    currentRow_ = current->item;
    nextRow_ = next.item;
    auto drawable = [this](long row) -> std::optional<Drawable> {
        if (row < 0 || row >= long(page_.entries.size()) || !page_.entries[row].color) return std::nullopt;
        return Drawable(*page_.entries[row].color);
    };
    backgroundView_->setFrontDrawable(drawable(currentRow_));
    backgroundView_->setBackDrawable(drawable(nextRow_));
}

void AuxiliaryItemsViewController::navigateToFolders() {
    // Pushed from the folders carousel, the page goes back into its cover; shown over
    // another screen, it is dismissed.
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(parentViewController())) {
        // Popping only while this page is on top and nothing is moving keeps a second key press or
        // click from popping the screen beneath. Inside a navigation stack the method returns
        // either way and does not fall through to the dismissal.
        if (navigation->topViewController().get() == this && !navigation->isTransitioning())
            navigation->popViewControllerAnimated(true);
        return;
    }
    ViewControllerUtils::dismiss(*this);
}

void AuxiliaryItemsViewController::panBegan(double touchX) {
    collectionView_->setContentOffset(collectionView_->contentOffset(), false);  // stops a scroll animation
    // Read after the scroll has been stopped, since the cover's place depends on the strip's
    // offset.
    const double coverCentre = folderImageView_->frame().midX();
    panClose_ = AuxiliaryPanClose::began(touchX, coverCentre, view()->bounds().width());
    panProgress_ = 0;
    // Drops a driver left by an earlier pan. Each early return below then leaves none, and
    // panChanged falls back to fading the strip.
    closeDriver_.reset();
    // Pushed on a stack whose transitions follow gestures, the page goes back into its
    // cover as far as the finger has gone.
    auto navigation = std::dynamic_pointer_cast<NavigationController>(parentViewController());
    if (!navigation || navigation->topViewController().get() != this || navigation->isTransitioning()) return;
    auto delegate = navigation->delegate.lock();
    auto driver = std::dynamic_pointer_cast<GestureDrivenNavigation>(delegate);
    if (!driver) return;
    // Interactive mode has to be on before the pop starts, so that the navigation's delegate is
    // already in it when the transition begins.
    driver->beginInteractive();
    navigation->popViewControllerAnimated(true);
    // If the driver has left interactive mode by now, there is nothing for the finger to steer: it
    // is told to end without completing and is not kept.
    if (!driver->isInteractive()) {
        driver->endInteractive(false);
        return;
    }
    closeDriver_ = driver;
    driver->updateInteractive(0);
}

void AuxiliaryItemsViewController::panChanged(double touchX) {
    // Kept for both paths. With a driver, the progress goes to the transition; without one, 0.3
    // leaves the strip at an alpha of 0.7, while the cover and the background stay as they are.
    panProgress_ = panClose_.progress(touchX);
    if (auto driver = closeDriver_.lock()) {
        driver->updateInteractive(panProgress_);
        return;
    }
    // With no transition to drive, the page gives way to what is under it.
    collectionView_->setAlpha(1 - panProgress_);
}

void AuxiliaryItemsViewController::panEnded(double velocityX) {
    // The velocity at release alone decides, not how far the finger has gone.
    const bool cancelled = AuxiliaryPanClose::cancels(velocityX);
    panProgress_ = 0;
    if (auto driver = closeDriver_.lock()) {
        // Cleared before the driver is told to end, so anything that runs during that call finds
        // no pan in charge. The local pointer keeps the driver alive meanwhile.
        closeDriver_.reset();
        driver->endInteractive(!cancelled);
        return;
    }
    // The fade is undone in both cases: a cancelled pan shows the strip again, and a completed one
    // closes through navigateToFolders.
    collectionView_->setAlpha(1);
    if (!cancelled) navigateToFolders();
}

std::vector<std::shared_ptr<KeyCommand>> AuxiliaryItemsViewController::keyCommands() const {
    std::weak_ptr<AuxiliaryItemsViewController> weak =
        std::const_pointer_cast<AuxiliaryItemsViewController>(self<AuxiliaryItemsViewController>());
    auto close = [weak](KeyCommand&) { if (auto s = weak.lock()) s->navigateToFolders(); };
    auto move = [weak](long by) {
        return [weak, by](KeyCommand&) {
            auto s = weak.lock();
            if (!s) return;
            // Steps from the item that is current at the key press. On the first item, -1 gives
            // index -1, which scrollToIndexPath refuses, so the strip does not wrap round.
            if (auto current = s->currentIndexPath()) s->scrollToIndexPath({0, current->item + by}, true);
        };
    };
    // On a vertical display the up and down arrows take over from left and right. It is read on
    // each call, so a fresh list of commands reflects the display at that moment.
    const bool vertical = DisplayTraits::isVerticalDisplay();
    return {ResponderUtils::keyCommandWithInput("w", KeyModifierCommand, "Close", close),
            ResponderUtils::keyCommandWithInput(KeyInputEscape, 0, std::nullopt, close),
            ResponderUtils::keyCommandWithInput(vertical ? KeyInputUpArrow : KeyInputLeftArrow, 0, std::nullopt, move(-1)),
            ResponderUtils::keyCommandWithInput(vertical ? KeyInputDownArrow : KeyInputRightArrow, 0, std::nullopt, move(1))};
}

}  // namespace lumigra
