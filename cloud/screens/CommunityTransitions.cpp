/*
 * Animates the way from the gallery to an author's page and back with copies of cells, bars and
 * header, while the real collection views are hidden. Both directions run in the same order: place
 * the incoming view, lend the gallery's background to the container, collect the copies, hide the
 * originals, lay out, animate. The completion block then undoes each temporary change, removes the
 * copies and tells the context that the transition is over. The controllers are reused afterwards,
 * so a property changed during setup must also be restored there.
 */
#include "cloud/screens/CommunityTransitions.h"

#include "platform/view/controls/ImageView.h"
#include "platform/view/render/ViewRenderer.h"

namespace lumigra::cloud {

using namespace platform;

namespace {
constexpr double kAnimationDuration = kCommunityUserTransitionDuration / 2;

void removeAll(const std::vector<std::shared_ptr<View>>& views) {
    for (const auto& v : views) v->removeFromSuperview();
}
}  // namespace

// Renders the header at scale 2 into an image view with a shadow, so that it can move on its own
// above both screens. The caller must take it before hiding the real header.
std::shared_ptr<View> communityHeaderSnapshot(CommunityViewController& community) {
    if (!isVerticalDisplay(community.traitCollection())) return nullptr;
    const auto& header = community.headerView();
    auto snapshot = View::make<ImageView>();
    snapshot->setImage(ViewImage{ViewRenderer::renderToImage(*header, 2), 2});
    snapshot->setFrame(header->convertRectTo(header->bounds(), nullptr));
    snapshot->setClipsToBounds(false);
    snapshot->layer()->setShadowColor(ViewColor::black());
    snapshot->layer()->setShadowOffset(Size(0, 10));
    snapshot->layer()->setShadowRadius(10);
    snapshot->layer()->setShadowOpacity(0.3);
    return snapshot;
}

// Moves up by the height plus the shadow's offset (10) and radius (10). A header 100 high at y 0
// goes to y -120, where even its shadow ends at 0 and nothing shows at the top edge.
Rect offscreenHeaderFrame(const View& snapshot) {
    Rect frame = snapshot.frame();
    frame.origin.y -= snapshot.bounds().size.height + 10 + 10;
    return frame;
}

std::shared_ptr<CommunityToUserTransition> CommunityToUserTransition::transitionFromCommunity(
    std::shared_ptr<CommunityViewController> community, std::shared_ptr<CommunityUserViewController> user) {
    auto t = std::make_shared<CommunityToUserTransition>();
    t->fromVC_ = std::move(community);
    t->toVC_ = std::move(user);
    return t;
}

void CommunityToUserTransition::animateTransition(TransitionContext& context) {
    auto container = context.containerView();
    auto g = fromVC_->view();
    auto u = toVC_->view();
    u->setFrame(context.finalFrameForViewController(toVC_.get()));
    // The page goes to the bottom, under the gallery's view. With the gallery's background cleared
    // below and its grid hidden, the copies placed between the two views show through it.
    container->insertSubview(u, 0);
    const auto remembered = container->backgroundColor();
    container->setBackgroundColor(g->backgroundColor());
    g->setBackgroundColor(ViewColor::clear());

    auto selected = fromVC_->selectedImageView();
    // Each later insertion lands directly above the page and so under the earlier ones. This
    // leaves the tapped drawing over the bars, and the bars over the other cells.
    if (selected) container->insertSubviewAbove(selected, u);
    auto bars = fromVC_->supplementaryViews();
    for (const auto& v : bars) container->insertSubviewAbove(v, u);
    auto cells = fromVC_->imagesViewsExceptingImage(fromVC_->selectedImage());
    for (const auto& v : cells) container->insertSubviewAbove(v, u);
    auto header = communityHeaderSnapshot(*fromVC_);
    if (header) container->addSubview(header);

    if (header) fromVC_->headerView()->setHidden(true);
    fromVC_->collectionView()->setHidden(true);
    toVC_->collectionView()->setHidden(true);
    toVC_->splashImageView()->setAlpha(0);
    // The splash gets its frame when the page is laid out, so the flight's target can be read only
    // after this. The page's own frame was set above for the same reason.
    container->layoutIfNeeded();
    u->layoutIfNeeded();
    const auto splash = toVC_->splashImageView();
    const Rect target = splash->convertRectTo(splash->bounds(), nullptr);

    // Holding self keeps both controllers alive until the completion has run. The context is held
    // weakly, and is not told of the end if it has gone by then.
    auto self = shared_from_this();
    std::weak_ptr<TransitionContext> weakContext = context.shared_from_this();
    View::animate(kAnimationDuration, [=] {
        if (selected) selected->setFrame(target);
        if (header) header->setFrame(offscreenHeaderFrame(*header));
        for (const auto& v : cells) v->setAlpha(0);
        for (const auto& v : bars) v->setAlpha(0);
        g->setAlpha(0);
    }, [=](bool finished) {
        // The container still carries the gallery's colour, so it goes back to the gallery before
        // the container takes its remembered one. Swapping these two lines would lose it.
        g->setBackgroundColor(container->backgroundColor());
        container->setBackgroundColor(remembered);
        g->removeFromSuperview();
        removeAll(cells);
        removeAll(bars);
        if (header) header->removeFromSuperview();
        if (selected) selected->removeFromSuperview();
        self->fromVC_->headerView()->setHidden(false);
        self->fromVC_->collectionView()->setHidden(false);
        // The gallery's view is already out of the container, so making it opaque again is not
        // seen; it is ready for its next showing.
        g->setAlpha(1);
        self->toVC_->collectionView()->setHidden(false);
        self->toVC_->splashImageView()->setAlpha(1);
        if (auto c = weakContext.lock()) c->completeTransition(finished);
    });
}

std::shared_ptr<UserToCommunityTransition> UserToCommunityTransition::transitionFromUser(
    std::shared_ptr<CommunityUserViewController> user, std::shared_ptr<CommunityViewController> community) {
    auto t = std::make_shared<UserToCommunityTransition>();
    t->fromVC_ = std::move(user);
    t->toVC_ = std::move(community);
    return t;
}

void UserToCommunityTransition::animateTransition(TransitionContext& context) {
    auto container = context.containerView();
    auto u = fromVC_->view();
    auto g = toVC_->view();
    g->setFrame(context.finalFrameForViewController(toVC_.get()));
    container->addSubview(g);
    const auto remembered = container->backgroundColor();
    container->setBackgroundColor(g->backgroundColor());
    g->setBackgroundColor(ViewColor::clear());
    // The cells need their places for the final size before copies of them are taken below.
    g->layoutIfNeeded();

    const bool downloaded = fromVC_->areImagesDownloaded();
    // Once the drawings are there, the one on show flies back, which may differ from the one first
    // tapped. Before that the gallery's selected drawing is used. With no picture there is no
    // flight, just the cross-fade.
    auto picture = downloaded ? fromVC_->mainImage() : toVC_->selectedImage();
    std::shared_ptr<View> flying = picture ? toVC_->imageViewForImage(*picture) : nullptr;
    if (flying) container->insertSubviewBelow(flying, g);
    auto userBars = fromVC_->supplementaryViews();
    for (const auto& v : userBars) u->addSubview(v);
    // The flying view already stands for the current drawing, so it is left out of the page's
    // copies to avoid showing it twice. These copies go into the page's view and fade along with
    // it.
    auto userCells = flying ? fromVC_->otherImagesViews() : fromVC_->imagesViews();
    for (const auto& v : userCells) u->addSubview(v);
    auto bars = toVC_->supplementaryViews();
    for (const auto& v : bars) g->insertSubview(v, 0);
    auto cells = toVC_->imagesViewsExceptingImage(picture);
    for (const auto& v : cells) g->insertSubview(v, 0);
    auto header = communityHeaderSnapshot(*toVC_);
    Rect headerFinal;
    if (header) {
        container->addSubview(header);
        headerFinal = header->frame();
        header->setFrame(offscreenHeaderFrame(*header));
    }
    fromVC_->collectionView()->setHidden(true);
    fromVC_->splashImageView()->setHidden(true);
    if (header) toVC_->headerView()->setHidden(true);
    toVC_->collectionView()->setHidden(true);
    g->setAlpha(0);
    container->layoutIfNeeded();
    Rect flyingFinal;
    if (flying) {
        // The view from the gallery lies where the flight ends. That frame is kept first, then the
        // view is moved to its start: the centred drawing, or the splash while the strip has not
        // loaded.
        flyingFinal = flying->frame();
        const auto splash = fromVC_->splashImageView();
        flying->setFrame(downloaded ? fromVC_->mainImageFrame() : splash->convertRectTo(splash->bounds(), nullptr));
    }

    auto self = shared_from_this();
    std::weak_ptr<TransitionContext> weakContext = context.shared_from_this();
    View::animate(kAnimationDuration, [=] {
        if (header) header->setFrame(headerFinal);
        if (flying) flying->setFrame(flyingFinal);
        u->setAlpha(0);
        g->setAlpha(1);
    }, [=](bool finished) {
        g->setBackgroundColor(container->backgroundColor());
        container->setBackgroundColor(remembered);
        u->setAlpha(1);
        u->removeFromSuperview();
        removeAll(cells);
        removeAll(bars);
        removeAll(userCells);
        removeAll(userBars);
        if (header) header->removeFromSuperview();
        if (flying) flying->removeFromSuperview();
        self->fromVC_->collectionView()->setHidden(false);
        self->fromVC_->splashImageView()->setHidden(false);
        self->toVC_->headerView()->setHidden(false);
        self->toVC_->collectionView()->setHidden(false);
        if (auto c = weakContext.lock()) c->completeTransition(finished);
    });
}

}  // namespace lumigra::cloud
