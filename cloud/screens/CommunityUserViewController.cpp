/*
 * Shows one author's drawings as a strip, with the name, counts and badges above it.
 * CommunityAuthor does the loading and reports back through the author... methods, which fill in
 * the views built hidden or transparent in loadView. Until the drawings arrive a splash shows the
 * tapped drawing at the place its cell will take, and stripShown_ keeps the strip empty.
 * showCollectionView sets that flag, scrolls to the tapped drawing and swaps the splash for the
 * strip. The last methods hand copies of what is on screen to the transition back to the gallery.
 */
#include "cloud/screens/CommunityUserViewController.h"

#include "cloud/screens/CommunityWaitText.h"

#include "cloud/community/Badge.h"
#include "cloud/screens/CommunityBadgeViewController.h"
#include "cloud/screens/CommunityButtonsBar.h"
#include "cloud/screens/CommunityFileCell.h"
#include "cloud/screens/CommunityCellStock.h"
#include "cloud/screens/CommunityGrid.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/render/ViewRenderer.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/transitions/TransitionDurations.h"
#include "ui/views/SmallExtensions.h"

namespace lumigra::cloud {

using namespace platform;

namespace {

// The title of a drawing under it.
class CommunitySubtitleView : public CollectionReusableView {
public:
    std::shared_ptr<Label> subtitleLabel;

protected:
    void didCreate() override {
        CollectionReusableView::didCreate();
        subtitleLabel = View::make<Label>();
        subtitleLabel->setFont(systemFont(15));
        subtitleLabel->setTextColor(ViewColor::gray(0.3));
        subtitleLabel->textAlignment = TextAlignment::Center;
        addSubview(subtitleLabel);
    }
    void layoutSubviews() override {
        CollectionReusableView::layoutSubviews();
        subtitleLabel->setFrame(bounds());
    }
    // Gives View access to the protected overrides above.
    friend class platform::View;
};

}  // namespace

std::shared_ptr<CommunityUserViewController> CommunityUserViewController::communityUserViewController(
    std::shared_ptr<CommunityGallery> gallery, CommunityImage sourceImage) {
    return ViewController::make<CommunityUserViewController>(std::move(gallery), std::move(sourceImage));
}

CommunityUserViewController::CommunityUserViewController(std::shared_ptr<CommunityGallery> gallery, CommunityImage sourceImage)
    : gallery_(std::move(gallery)) {
    // The gallery is read from the member, since the parameter has been moved from by now.
    author_ = CommunityAuthor::make(gallery_, std::move(sourceImage));
}

void CommunityUserViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::gray(0.96));
    // The handlers below are kept by views that this controller owns. A strong pointer in them
    // would form a cycle and the page would never be freed.
    std::weak_ptr<CommunityUserViewController> weak = self<CommunityUserViewController>();

    backButton_ = Button::create(ButtonType::Custom);
    backButton_->setTitle("\u2039 " + localizedValue("Community"), ControlStateNormal);
    backButton_->setTitleColor(ViewColor::gray(0.2), ControlStateNormal);
    backButton_->titleLabel()->setFont(systemFont(16));
    backButton_->addAction([weak](Control&) { if (auto s = weak.lock()) s->navigateToCommunity(); }, ControlEventTouchUpInside);
    root->addSubview(backButton_);

    userNameLabel_ = View::make<Label>();
    userNameLabel_->setFont(systemFont(26, true));
    userNameLabel_->textAlignment = TextAlignment::Center;
    // Transparent until authorDidArrive fades it in, or authorImagesDidLoad shows it with an
    // error. The counts below wait for showUserInfo in the same way.
    userNameLabel_->setAlpha(0);
    root->addSubview(userNameLabel_);

    countsView_ = View::make();
    countsView_->setAlpha(0);
    auto counter = [&](std::shared_ptr<Label>& label) {
        label = View::make<Label>();
        label->setFont(systemFont(15));
        label->setTextColor(ViewColor::gray(0.35));
        label->textAlignment = TextAlignment::Center;
        countsView_->addSubview(label);
    };
    counter(postCountLabel_);
    counter(voteCountLabel_);
    // Both badge buttons share one handler, and presentBadge tells them apart by the sender's
    // address. They stay hidden until the author's counts earn a badge.
    auto badgeButton = [&](std::shared_ptr<Button>& button) {
        button = Button::create(ButtonType::Custom);
        button->setHidden(true);
        button->addAction([weak](Control& sender) {
            if (auto s = weak.lock()) s->presentBadge(static_cast<Button&>(sender));
        }, ControlEventTouchUpInside);
        countsView_->addSubview(button);
    };
    badgeButton(votesBadgeButton_);
    badgeButton(postsBadgeButton_);
    root->addSubview(countsView_);

    collectionView_ = makeCommunityGrid(
        std::make_shared<CommunityUserFilesLayout>(),
        CommunityCellStock::make(kCommunityUserButtonsKind,
                                 {[weak] {
                                      // The strip counts no items until showCollectionView sets
                                      // stripShown_, even if the author object already has images.
                                      // The reloadData call there is what brings them in.
                                      auto self = weak.lock();
                                      return self && self->stripShown_ ? self->author_->images().size() : 0;
                                  },
                                  [weak](std::size_t index) { return weak.lock()->author_->images()[index].largestPictureFile(); }}));
    collectionView_->registerSupplementaryView(kCommunityUserSubtitleKind, "Subtitle", [] { return View::make<CommunitySubtitleView>(); });
    collectionView_->supplementaryViewProvider = [weak](CollectionView&, const std::string& kind, IndexPath path) {
        return weak.lock()->supplementaryForItem(kind, path);
    };
    collectionView_->kindsOfSupplementaryViewAtIndexPath = [](CollectionView&, CollectionViewLayout&, IndexPath) {
        return std::vector<std::string>{kCommunityUserButtonsKind, kCommunityUserSubtitleKind};
    };
    // Lets the layout choose where a scroll comes to rest, so that the strip stops with a drawing
    // centred. Without this layout the proposed offset is left as it is.
    collectionView_->targetContentOffsetForProposedContentOffset = [weak](CollectionView& cv, Point proposed) -> std::optional<Point> {
        auto layout = std::dynamic_pointer_cast<CommunityUserFilesLayout>(cv.collectionViewLayout());
        if (!layout) return std::nullopt;
        return layout->targetContentOffsetForProposedContentOffset(proposed);
    };
    // Previews are asked for as drawings scroll into sight, not for the whole strip at once.
    collectionView_->didScroll = [weak](ScrollView&) { if (auto s = weak.lock()) s->fetchPreviewForVisibleItems(); };
    collectionView_->setAlpha(0);
    // Touches stay off until the fade-in has ended and the splash no longer covers the strip.
    collectionView_->setUserInteractionEnabled(false);
    root->addSubview(collectionView_);

    splash_ = View::make<ImageView>();
    splash_->contentMode = ContentMode::ScaleAspectFill;
    splash_->setClipsToBounds(true);
    splash_->layer()->setCornerRadius(6);
    splash_->setBackgroundColor(ViewColor::white());
    // Added after the strip, so it lies over it and hides the centred cell while the strip fades
    // in.
    root->addSubview(splash_);

    messageLabel_ = View::make<Label>();
    messageLabel_->setFont(systemFont(15));
    messageLabel_->setTextColor(ViewColor::gray(0.4));
    messageLabel_->textAlignment = TextAlignment::Center;
    messageLabel_->setNumberOfLines(2);
    messageLabel_->setHidden(true);
    root->addSubview(messageLabel_);
    setView(root);
}

void CommunityUserViewController::viewDidLoad() {
    // The listener is set before the start, so that whatever start() reports finds it in place.
    author_->setListener(self<CommunityUserViewController>());
    author_->start();
}

void CommunityUserViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The splash exists once the view is loaded, and this may be called before that.
    loadViewIfNeeded();
    // The splash shows the drawing tapped where the centred drawing of the strip will be.
    const auto& source = author_->sourceImage();
    const std::string file = source.thumbnailFile();
    // The default picture goes in first and stays when there is no thumbnail file or the file
    // cannot be read. A picture at scale 2 that is 1004 pixels wide counts as 502 points.
    splash_->setImage(CommunityFileCell::defaultImage());
    if (!file.empty()) {
        QImage image(QString::fromStdString(file));
        if (!image.isNull()) splash_->setImage(ViewImage{image, 2});
    }
}

// Stops the loading when the page has left the navigation stack or has no navigation controller as
// its parent. If it is merely covered by another screen and still in the stack, the loading goes
// on.
void CommunityUserViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(parentViewController());
        !navigation || std::find(navigation->viewControllers().begin(), navigation->viewControllers().end(),
                                 self<ViewController>()) == navigation->viewControllers().end())
        author_->cancel();
}

// Places the views from the top down: back button and name, the counts from 58, the strip from 110
// to the bottom edge. The two badges take 96 points around the middle, which leaves 12 points to
// the count label on either side.
void CommunityUserViewController::viewDidLayoutSubviews() {
    const Rect b = view()->bounds();
    backButton_->setFrame(Rect(12, 14, 140, 36));
    userNameLabel_->setFrame(Rect(0, 18, b.size.width, 34));
    countsView_->setFrame(Rect(0, 58, b.size.width, 48));
    const double middle = b.size.width / 2;
    postCountLabel_->setFrame(Rect(middle - 230, 12, 170, 24));
    voteCountLabel_->setFrame(Rect(middle + 60, 12, 170, 24));
    votesBadgeButton_->setFrame(Rect(middle - 48, 2, 44, 44));
    postsBadgeButton_->setFrame(Rect(middle + 4, 2, 44, 44));
    // The height stops at 0 when the window is lower than the 110 points above the strip. This
    // frame must be set before pageItemSize() is asked below, because the item size follows the
    // strip's width.
    collectionView_->setFrame(Rect(0, 110, b.size.width, std::max(0.0, b.size.height - 110)));
    messageLabel_->setFrame(Rect(0, b.size.height - 72, b.size.width, 48));  // two lines: why, and when to try again
    auto layout = std::static_pointer_cast<CommunityUserFilesLayout>(collectionView_->collectionViewLayout());
    const Size item = layout->pageItemSize();
    const Rect strip = collectionView_->frame();
    // Repeats the arithmetic of the layout's sectionInset, so the splash covers the centred cell
    // exactly; change both together. On a page of 1024 by 768 the strip is 658 high, and the
    // splash lands at x 261 and y 110 + 140 - 40 = 210.
    splash_->setFrame(Rect(strip.origin.x + (strip.size.width - item.width) / 2,
                           strip.origin.y + (strip.size.height - item.height) / 2 + CommunityUserFilesLayout::kVerticalGap,
                           item.width, item.height));
}

std::vector<std::shared_ptr<KeyCommand>> CommunityUserViewController::keyCommands() const {
    // The method is const but its handlers scroll and navigate, hence the cast before the weak
    // pointer is made.
    std::weak_ptr<CommunityUserViewController> weak =
        std::const_pointer_cast<CommunityUserViewController>(self<CommunityUserViewController>());
    auto move = [weak](long step) {
        return [weak, step](KeyCommand&) {
            auto self = weak.lock();
            if (!self || !self->stripShown_) return;
            const long current = self->currentItem().value_or(0), next = current + step;
            // A step past either end does nothing: with five drawings, the right arrow on item 4
            // gives 5 and the strip stays. Until the strip is shown the arrows do nothing at all.
            if (next >= 0 && next < long(self->author_->images().size())) self->scrollToItem(next, true);
        };
    };
    return {ResponderUtils::keyCommandWithInput("w", KeyModifierCommand, std::string("Close"), [weak](KeyCommand&) {
                if (auto self = weak.lock()) self->navigateToCommunity();
            }),
            ResponderUtils::keyCommandWithInput(KeyInputLeftArrow, 0, std::nullopt, move(-1)),
            ResponderUtils::keyCommandWithInput(KeyInputRightArrow, 0, std::nullopt, move(+1))};
}

// Reached from the back button and from the close key. It acts only while this page is on top of
// the stack, so a press that comes when another screen is there cannot pop that one. Loading is
// cancelled before the pop.
void CommunityUserViewController::navigateToCommunity() {
    auto navigation = std::dynamic_pointer_cast<NavigationController>(parentViewController());
    if (!navigation || navigation->topViewController().get() != this) return;
    author_->cancel();
    navigation->popViewControllerAnimated(true);
}

// Works the badge out again from the present counts instead of keeping the one drawn on the
// button. A user who has not arrived counts as 0 votes, and without a badge nothing is presented.
void CommunityUserViewController::presentBadge(const Button& sender) {
    std::shared_ptr<const Badge> badge;
    if (&sender == votesBadgeButton_.get()) badge = Badge::badgeWithVoteCount(author_->user() ? author_->user()->postedVoteCount() : 0);
    else if (&sender == postsBadgeButton_.get()) badge = Badge::badgeWithPostCount(std::int64_t(author_->postCount()));
    if (!badge) return;
    presentViewController(CommunityBadgeViewController::communityBadgeViewController(badge), false);
}

// The author's record comes before the drawings, so the name and the votes badge can show while
// the strip is still loading.
void CommunityUserViewController::authorDidArrive() {
    userNameLabel_->setText(author_->userName());
    // This badge goes by postedVoteCount, whereas the votes label in showUserInfo shows
    // receivedVoteCount. The two numbers are independent.
    auto votes = Badge::badgeWithVoteCount(author_->user()->postedVoteCount());
    votesBadgeButton_->setHidden(!votes);
    if (votes) votesBadgeButton_->setImage(ViewImage{votes->buttonImage(2), 2}, ControlStateNormal);
    View::animate(transition_durations::defaultDuration, [weak = std::weak_ptr(userNameLabel_)] {
        if (auto label = weak.lock()) label->setAlpha(1);
    });
}

// On success fills in the counts and then the strip. On an error it returns early with stripShown_
// still false, so the strip has no items and the arrow keys stay idle.
void CommunityUserViewController::authorImagesDidLoad(const std::optional<CloudError>& error) {
    if (error) {
        // The page keeps its splash and says why nothing more comes.
        userNameLabel_->setText(author_->userName());
        // Set without a fade, because authorDidArrive may not have been called before the error.
        userNameLabel_->setAlpha(1);
        std::string message = localizedValue("The author's drawings cannot be shown right now");
        if (error->retryAfterSeconds) message += "\n" + communityWaitText(*error->retryAfterSeconds);
        messageLabel_->setText(message);
        messageLabel_->setHidden(false);
        return;
    }
    showUserInfo();
    showCollectionView();
}

// Needs the loaded drawings, as both the post count and its badge come from them. The row is
// transparent until now, so the labels are filled before it fades in.
void CommunityUserViewController::showUserInfo() {
    postCountLabel_->setText(std::to_string(author_->postCount()) + " " + localizedValue("drawings"));
    voteCountLabel_->setText(std::to_string(author_->receivedVoteCount()) + " " + localizedValue("votes"));
    auto posts = Badge::badgeWithPostCount(std::int64_t(author_->postCount()));
    postsBadgeButton_->setHidden(!posts);
    if (posts) postsBadgeButton_->setImage(ViewImage{posts->buttonImage(2), 2}, ControlStateNormal);
    View::animate(transition_durations::defaultDuration, [weak = std::weak_ptr(countsView_)] {
        if (auto counts = weak.lock()) counts->setAlpha(1);
    });
}

// The order matters here: the flag first, since the item count is 0 without it, then the page's
// size, then the reload, and the scroll last.
void CommunityUserViewController::showCollectionView() {
    stripShown_ = true;
    // The drawings may come before the page was first laid out: its size first.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    collectionView_->reloadData();
    // Lays the new items out at once, because offsetCentring reads their frames and would answer
    // the zero point without them.
    collectionView_->layoutIfNeeded();
    const auto& source = author_->sourceImage();
    // Jumps without animation while the strip is still transparent, so the tapped drawing is
    // already under the splash when the strip appears. If it is not among the author's images, the
    // strip stays where it is.
    if (source.record())
        if (auto index = author_->indexOfImage(source.record()->recordName)) scrollToItem(long(*index), false);
    std::weak_ptr<CommunityUserViewController> weak = self<CommunityUserViewController>();
    // The splash goes away after the strip is fully opaque, so the drawing does not flicker
    // between the two.
    View::animate(transition_durations::defaultDuration, [weak] {
        if (auto self = weak.lock()) self->collectionView_->setAlpha(1);
    }, [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->splash_->setHidden(true);
        self->collectionView_->setUserInteractionEnabled(true);
        // Covers the drawings that are visible without any scrolling; didScroll takes care of the
        // later ones.
        self->fetchPreviewForVisibleItems();
    });
}

// Refreshes one drawing in place, without reloading the strip. Updates that come before the strip
// is shown can be skipped, because reloadData will read the images as they are then.
void CommunityUserViewController::authorImageDidUpdate(std::size_t index) {
    if (!stripShown_) return;
    const IndexPath path{0, long(index)};
    refreshCommunityCell(*collectionView_, index, author_->images()[index].largestPictureFile());
    // An item that is off screen has no bar to refresh. It gets its vote state from
    // supplementaryForItem when it scrolls into view.
    if (auto bar = std::dynamic_pointer_cast<CommunityButtonsBar>(collectionView_->supplementaryView(kCommunityUserButtonsKind, path))) {
        bar->setVoted(author_->isVoted(author_->images()[index].record()->recordName));
        bar->setVoteCount(author_->images()[index].voteCount());
    }
    // A vote on one drawing also changes the author's total.
    voteCountLabel_->setText(std::to_string(author_->receivedVoteCount()) + " " + localizedValue("votes"));
}

// Runs on each scroll step, so the author is asked for the same index many times while a drawing
// stays in sight.
void CommunityUserViewController::fetchPreviewForVisibleItems() {
    if (!stripShown_) return;
    for (const auto& path : collectionView_->indexPathsForVisibleItems()) author_->fetchPreview(std::size_t(path.item));
}

// Supplies the title or the bar of buttons for an item, and nullptr for another kind or an index
// past the images. Both views are reused, so whatever an earlier drawing may have left on them is
// set again here.
std::shared_ptr<CollectionReusableView> CommunityUserViewController::supplementaryForItem(const std::string& kind, IndexPath path) {
    if (std::size_t(path.item) >= author_->images().size()) return nullptr;
    const auto& image = author_->images()[std::size_t(path.item)];
    if (kind == kCommunityUserSubtitleKind) {
        auto subtitle = std::static_pointer_cast<CommunitySubtitleView>(
            collectionView_->dequeueReusableSupplementaryView(kind, "Subtitle", path));
        // A drawing without a title gets an empty text, which clears the title of the item the
        // view served before.
        subtitle->subtitleLabel->setText(image.title().value_or(""));
        return subtitle;
    }
    if (kind != kCommunityUserButtonsKind) return nullptr;
    auto bar = std::static_pointer_cast<CommunityButtonsBar>(
        collectionView_->dequeueReusableSupplementaryView(kind, CommunityButtonsBar::kReuseIdentifier, path));
    const std::string name = image.record()->recordName;
    bar->setVoted(author_->isVoted(name));
    bar->setVoteCount(image.voteCount());
    // Voting here works as in the gallery: both screens follow the same votes.
    std::weak_ptr<CommunityAuthor> author = author_;
    // Holds the record's name and not the index, so the vote goes to this drawing whatever its
    // position. The toggle does nothing once the author object is gone.
    bar->setVoteHandler([author, name] { if (auto a = author.lock()) a->toggleVote(name); });
    // On this page the bar offers voting alone: import, trash and report get no handler, and the
    // import button is hidden.
    bar->setImportHandler(nullptr);
    bar->importButton()->setHidden(true);
    bar->setTrashHandler(nullptr);
    bar->setReportHandler(nullptr);
    return bar;
}

void CommunityUserViewController::scrollToItem(long item, bool animated) {
    auto layout = std::static_pointer_cast<CommunityUserFilesLayout>(collectionView_->collectionViewLayout());
    collectionView_->setContentOffset(layout->offsetCentring(item), animated);
}

// Asks the layout which item belongs to the present offset. Nothing is stored, so the answer
// follows scrolling and window size, and it is empty when the layout names no item.
std::optional<long> CommunityUserViewController::currentItem() const {
    auto layout = std::static_pointer_cast<CommunityUserFilesLayout>(collectionView_->collectionViewLayout());
    auto path = layout->indexPathForProposedContentOffset(collectionView_->contentOffset());
    if (!path) return std::nullopt;
    return path->item;
}

// Empty until the strip is shown, since the offset says nothing about a drawing before that. The
// index is checked against the images as well.
std::optional<CommunityImage> CommunityUserViewController::mainImage() const {
    auto item = currentItem();
    if (!item || !stripShown_ || std::size_t(*item) >= author_->images().size()) return std::nullopt;
    return author_->images()[std::size_t(*item)];
}

// Where the flight back to the gallery starts. Without a cell for the current item it falls back
// to the splash, which has the same place as a centred cell.
Rect CommunityUserViewController::mainImageFrame() const {
    auto item = currentItem();
    auto cell = item ? collectionView_->cellForItem({0, *item}) : nullptr;
    return cell ? cell->convertRectTo(cell->bounds(), nullptr) : splash_->convertRectTo(splash_->bounds(), nullptr);
}

// Makes new image views from the visible cells, so the transition can move and remove them without
// touching the real ones. With exceptCurrent the centred drawing is left out; if there is no
// current item, all the visible cells are copied.
std::vector<std::shared_ptr<View>> CommunityUserViewController::cellCopies(bool exceptCurrent) const {
    std::vector<std::shared_ptr<View>> views;
    auto current = currentItem();
    for (const auto& cell : collectionView_->visibleCells()) {
        auto path = collectionView_->indexPathForCell(*cell);
        if (!path || (exceptCurrent && current && path->item == *current)) continue;
        auto copy = View::make<ImageView>();
        copy->contentMode = ContentMode::ScaleAspectFill;
        copy->setClipsToBounds(true);
        copy->layer()->setCornerRadius(6);
        // The cast relies on this grid holding CommunityFileCell cells and no other type.
        copy->setImage(static_cast<const CommunityFileCell&>(*cell).imageView()->image());
        // Converted to nullptr and not to the strip, because the copy will live in another view.
        copy->setFrame(cell->convertRectTo(cell->bounds(), nullptr));
        views.push_back(copy);
    }
    return views;
}

std::vector<std::shared_ptr<View>> CommunityUserViewController::imagesViews() const { return cellCopies(false); }
std::vector<std::shared_ptr<View>> CommunityUserViewController::otherImagesViews() const { return cellCopies(true); }

// Renders the bars and titles of the visible items into flat images at scale 2, so buttons and
// labels fade as one picture. Items whose view is not there at the moment are skipped.
std::vector<std::shared_ptr<View>> CommunityUserViewController::supplementaryViews() const {
    std::vector<std::shared_ptr<View>> views;
    for (const auto& kind : {kCommunityUserButtonsKind, kCommunityUserSubtitleKind})
        for (const auto& path : collectionView_->indexPathsForVisibleItems()) {
            auto bar = collectionView_->supplementaryView(kind, path);
            if (!bar) continue;
            auto snapshot = View::make<ImageView>();
            snapshot->setImage(ViewImage{ViewRenderer::renderToImage(*bar, 2), 2});
            snapshot->setFrame(bar->convertRectTo(bar->bounds(), nullptr));
            views.push_back(snapshot);
        }
    return views;
}

}  // namespace lumigra::cloud
