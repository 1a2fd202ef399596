/*
 * Builds the cell and button views that the auxiliary strips reuse, and gives the tutorials and
 * adverts pages what they add to the shared strip. The views know nothing of pages: they call
 * std::function members when touched, and a controller fills in what it needs each time it
 * configures a cell. For tutorials, a tap on play reaches playItem, which hands a card to the
 * playback object; the card's callbacks come back through setItemLoading, and loadingItem_ holds
 * the state that survives cell reuse. For adverts, the button under a card and the Return key both
 * end in openAdvertURL.
 */
#include "app/auxiliary/AuxiliaryPages.h"
#include "app/info/ExternalLinks.h"

#include "app/help/screens/HelpHubViewController.h"
#include "app/video/TutorialVideoPlayback.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "ui/foundation/Localization.h"
#include "ui/views/SmallExtensions.h"

#include <QUrl>

namespace lumigra {

using namespace platform;

// ---- the reused views

void AuxiliaryItemCell::didCreate() {
    // Subviews are added from back to front: picture, badge, caption band, texts, play button,
    // loading label. The band, texts, button and loading label start hidden, so a page has to
    // reveal the parts it uses.
    CollectionViewCell::didCreate();
    imageView = View::make<ImageView>();
    imageView->contentMode = ContentMode::ScaleAspectFill;
    imageView->setClipsToBounds(true);
    imageView->layer()->setCornerRadius(12);
    imageView->setBackgroundColor(ViewColor::white());
    contentView()->addSubview(imageView);
    flagView = View::make<ImageView>();
    flagView->contentMode = ContentMode::ScaleAspectFit;
    contentView()->addSubview(flagView);
    captionBand = View::make<View>();
    captionBand->setBackgroundColor(ViewColor{0.08, 0.08, 0.1, 0.72});
    captionBand->setHidden(true);
    contentView()->addSubview(captionBand);
    titleLabel = View::make<Label>();
    titleLabel->setFont(systemFont(26, true));
    titleLabel->setTextColor(ViewColor::white());
    subtitleLabel = View::make<Label>();
    subtitleLabel->setFont(systemFont(16));
    subtitleLabel->setTextColor(ViewColor::white());
    subtitleLabel->setNumberOfLines(0);
    for (const auto& label : {titleLabel, subtitleLabel}) {
        label->setHidden(true);
        contentView()->addSubview(label);
    }
    playButton = Button::create();
    playButton->setTitle(std::string("▶"), ControlStateNormal);
    playButton->titleLabel()->setFont(systemFont(34, true));
    playButton->setTitleColor(ViewColor::white(), ControlStateNormal);
    playButton->setBackgroundColor(ViewColor{0, 0, 0, 0.45});
    playButton->layer()->setCornerRadius(36);
    playButton->setHidden(true);
    // The callback is looked up at the moment of the tap, so a reused cell runs the one set by its
    // latest configuration, and an unset one is ignored.
    playButton->addAction([this](Control&) { if (played) played(); }, ControlEventTouchUpInside);
    contentView()->addSubview(playButton);
    activityIndicatorView = View::make<Label>();
    activityIndicatorView->setText(localizedValue("Loading…"));
    activityIndicatorView->setFont(systemFont(15, true));
    activityIndicatorView->setTextColor(ViewColor::white());
    activityIndicatorView->textAlignment = TextAlignment::Center;
    activityIndicatorView->setBackgroundColor(ViewColor{0, 0, 0, 0.45});
    activityIndicatorView->layer()->setCornerRadius(18);
    activityIndicatorView->setHidden(true);
    contentView()->addSubview(activityIndicatorView);
    auto tap = TapGestureRecognizer::create();
    tap->addTarget([this](GestureRecognizer&) { if (tapped) tapped(); });
    addGestureRecognizer(tap);
}

void AuxiliaryItemCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    const Rect b = contentView()->bounds();
    imageView->setFrame(b);
    // The badge keeps to the right end of the middle part but never passes the card's own edge. On
    // a card 700 wide with a minimum of 496, x is min(616, 350 + 248 - 84) = 514, so the badge
    // ends at 586, 12 points inside the middle part's edge at 598.
    flagView->setFrame({std::min(b.maxX() - 84, b.midX() + AuxiliaryAdvertsLayout::kCellMinimumWidth / 2 - 84), 12, 72, 72});
    captionBand->setFrame({0, b.maxY() - 124, b.width(), 124});
    // The texts keep to the middle 496 points, the part of a card a narrow window shows.
    const double inset = std::max(24.0, (b.width() - AuxiliaryAdvertsLayout::kCellMinimumWidth) / 2 + 20);
    // On a card 700 wide the inset is (700 - 496) / 2 + 20 = 122, which leaves 456 points for the
    // texts. At 496 wide the sum gives only 20, so the lower bound of 24 applies.
    titleLabel->setFrame({inset, b.maxY() - 110, b.width() - 2 * inset, 36});
    subtitleLabel->setFrame({inset, b.maxY() - 70, b.width() - 2 * inset, 52});
    playButton->setFrame({b.midX() - 36, b.midY() - 36, 72, 72});
    activityIndicatorView->setFrame({b.midX() - 60, b.midY() - 18, 120, 36});
}

// The play button appears only when the cell is idle and has a played callback. Set played before
// calling this, because visibility is worked out here and does not follow later changes to the
// callback.
void AuxiliaryItemCell::setLoading(bool loading) {
    loading_ = loading;
    activityIndicatorView->setHidden(!loading);
    playButton->setHidden(loading || !played);
}

void AuxiliaryButtonView::didCreate() {
    CollectionReusableView::didCreate();
    button = Button::create();
    button->titleLabel()->setFont(systemFont(17, true));
    button->setTitleColor(ViewColor::white(), ControlStateNormal);
    button->setBackgroundColor(ViewColor::rgb(47, 111, 228));
    button->layer()->setCornerRadius(22);
    button->addAction([this](Control&) { if (tapped) tapped(); }, ControlEventTouchUpInside);
    addSubview(button);
}

void AuxiliaryButtonView::layoutSubviews() {
    const Rect b = bounds();
    // The button is centred and at most 260 by 44 points; a view 200 wide gets a button of 200
    // starting at its left edge.
    const double w = std::min(b.width(), 260.0);
    button->setFrame({b.midX() - w / 2, 0, w, std::min(b.height(), 44.0)});
}

// ---- tutorials

AuxiliaryTutorialsViewController::AuxiliaryTutorialsViewController()
    : AuxiliaryItemsViewController(AuxiliaryPage::named("tutorials")), playback_(std::make_unique<TutorialVideoPlayback>(*this)) {}

// Defined here because the header only forward-declares TutorialVideoPlayback, and destroying the
// unique_ptr needs the complete type.
AuxiliaryTutorialsViewController::~AuxiliaryTutorialsViewController() = default;

void AuxiliaryTutorialsViewController::configureCell(CollectionViewCell& cell, IndexPath indexPath) const {
    AuxiliaryItemsViewController::configureCell(cell, indexPath);
    auto& item = static_cast<AuxiliaryItemCell&>(cell);
    // The cell stores this callback, so it holds the controller weakly: a strong pointer would let
    // a cell keep its page alive. The const cast is needed because playItem changes the controller
    // while configureCell is const.
    std::weak_ptr<AuxiliaryTutorialsViewController> weak =
        std::const_pointer_cast<AuxiliaryTutorialsViewController>(self<AuxiliaryTutorialsViewController>());
    item.played = [weak, indexPath] { if (auto s = weak.lock()) s->playItem(indexPath); };
    // A reused cell shows the loading state of the item it shows now.
    item.setLoading(loadingItem_ == indexPath.item);
}

// Records which item is loading and updates its cell if there is one. A false for an item that is
// no longer the recorded one leaves the record alone: if item 1 is loading and item 3 takes over,
// a late false for item 1 clears its cell but keeps loadingItem_ at 3. When no cell is found, the
// record is enough, since configureCell applies it later.
void AuxiliaryTutorialsViewController::setItemLoading(long item, bool loading) {
    if (loading) loadingItem_ = item;
    else if (loadingItem_ == item) loadingItem_.reset();
    if (auto cell = std::dynamic_pointer_cast<AuxiliaryItemCell>(collectionView_->cellForItem({0, item})))
        cell->setLoading(loadingItem_ == item);
}

void AuxiliaryTutorialsViewController::playItem(IndexPath indexPath) {
    std::weak_ptr<AuxiliaryTutorialsViewController> weak = self<AuxiliaryTutorialsViewController>();
    // The block may run after the strip has moved the item to the centre, so the controller and
    // the index are checked again inside it, and the cell is looked up there rather than before
    // the move.
    performBlockForItemAtIndexPath(indexPath, [weak](IndexPath path) {
        auto s = weak.lock();
        if (!s || path.item >= long(s->page_.entries.size())) return;
        TutorialVideoPlayback::Card card;
        card.view = s->collectionView_->cellForItem(path);
        card.splashImage = auxiliaryPicture(s->page_.entries[path.item].imageName).pixels;
        const long item = path.item;
        // Both callbacks hold the controller weakly and the item by value. Once the page is gone,
        // setLoading does nothing and isLoading answers false.
        card.setLoading = [weak, item](bool loading) { if (auto p = weak.lock()) p->setItemLoading(item, loading); };
        card.isLoading = [weak, item] { auto p = weak.lock(); return p && p->loadingItem_ == item; };
        // The offset is taken here, after any move to the centre and before the fetch starts,
        // because scrollViewDidScroll cancels a fetch as soon as the offset differs from it. Taken
        // earlier, the centring itself would count as swiping away.
        s->fetchOffset_ = s->collectionView_->contentOffset();
        s->playback_->fetchVideoWithIdentifier(s->page_.entries[path.item].identifier, std::move(card));
    });
}

void AuxiliaryTutorialsViewController::scrollViewDidScroll() {
    AuxiliaryItemsViewController::scrollViewDidScroll();
    // Swiping away from a card that is loading stops its fetch; a layout pass that
    // leaves the strip where it was does not.
    if (playback_->isFetching() && collectionView_->contentOffset() != fetchOffset_) playback_->cancel();
}

void AuxiliaryTutorialsViewController::viewWillDisappear(bool animated) {
    AuxiliaryItemsViewController::viewWillDisappear(animated);
    playback_->screenWillDisappear();
}

std::vector<std::shared_ptr<KeyCommand>> AuxiliaryTutorialsViewController::keyCommands() const {
    auto commands = AuxiliaryItemsViewController::keyCommands();
    std::weak_ptr<AuxiliaryTutorialsViewController> weak =
        std::const_pointer_cast<AuxiliaryTutorialsViewController>(self<AuxiliaryTutorialsViewController>());
    // Return acts on the current item through the same path as the play button, and does nothing
    // when there is no current item.
    commands.push_back(ResponderUtils::keyCommandWithInput("\r", 0, "Open link", [weak](KeyCommand&) {
        if (auto s = weak.lock())
            if (auto current = s->currentIndexPath()) s->playItem(*current);
    }));
    return commands;
}

// ---- adverts

std::function<bool(const std::string&)>& AuxiliaryAdvertsViewController::urlOpener() {
    // Created on the first call and kept for the process. Callers get a reference to it, so
    // assigning a new function changes where later links go until it is assigned again.
    static std::function<bool(const std::string&)> open = [](const std::string& url) {
        return ExternalLinks::open(url);
    };
    return open;
}

bool AuxiliaryAdvertsViewController::openAdvertURL(IndexPath indexPath) const {
    if (indexPath.item < 0 || indexPath.item >= long(page_.entries.size())) return false;
    const auto& link = page_.entries[indexPath.item].link;
    // The tests run in order: no link or an empty opener gives false before anything is called, as
    // calling an empty std::function throws. Otherwise the opener's own answer is returned.
    return link && urlOpener() && urlOpener()(*link);
}

// configureCell casts the collection view's layout back to this type to read the card scale, so
// the two have to change together.
std::shared_ptr<AuxiliaryItemsLayout> AuxiliaryAdvertsViewController::makeLayout() const {
    return std::make_shared<AuxiliaryAdvertsLayout>();
}

std::vector<std::string> AuxiliaryAdvertsViewController::kindsOfSupplementaryViewAtIndexPath(IndexPath) const {
    return {kAuxiliaryButtonKind};
}

void AuxiliaryAdvertsViewController::configureCell(CollectionViewCell& cell, IndexPath indexPath) const {
    AuxiliaryItemsViewController::configureCell(cell, indexPath);
    auto& item = static_cast<AuxiliaryItemCell&>(cell);
    const auto& entry = page_.entries[indexPath.item];
    item.titleLabel->setText(localizedValue(entry.title));
    item.subtitleLabel->setText(localizedValue(entry.subtitle.value_or("")));
    item.titleLabel->setHidden(false);
    item.subtitleLabel->setHidden(false);
    item.captionBand->setHidden(false);
    // An entry without a flag sets an empty image, since a reused cell would otherwise go on
    // showing the badge of its previous advert.
    item.flagView->setImage(entry.flag ? auxiliaryPicture(*entry.flag) : ViewImage{});
    // Small windows: the card shrinks so that 496 points of it fit with margins.
    auto layout = std::dynamic_pointer_cast<AuxiliaryAdvertsLayout>(collectionView_->collectionViewLayout());
    const double scale = layout ? layout->cellScale() : 1;
    // The transform is set in both cases, so a cell that was shrunk earlier returns to full size
    // when reused in a larger window. A scale of 0.8 draws the middle 496 points about 397 wide.
    item.contentView()->setTransform(scale < 1 ? AffineTransform::scale(scale, scale) : AffineTransform());
}

std::vector<std::shared_ptr<KeyCommand>> AuxiliaryAdvertsViewController::keyCommands() const {
    auto commands = AuxiliaryItemsViewController::keyCommands();
    // openAdvertURL is const, so a weak pointer to a const controller is enough here, with no cast
    // as in the tutorials page.
    std::weak_ptr<const AuxiliaryAdvertsViewController> weak = self<AuxiliaryAdvertsViewController>();
    commands.push_back(ResponderUtils::keyCommandWithInput("\r", 0, "Open link", [weak](KeyCommand&) {
        if (auto s = weak.lock())
            if (auto current = s->currentIndexPath()) s->openAdvertURL(*current);
    }));
    return commands;
}

}  // namespace lumigra
