/*
 * Builds the animated passage between the folders screen and the gallery as a list of phases, each
 * pairing an animation with a completion. A direction's makeAnimator sets up the two screens, then
 * addFlights stacks the moving views above them, and animatorFor gives the animations to one
 * animator and keeps the completions. When the run finishes or is cancelled, animationEnded calls
 * the kept completions in reverse. Start positions are applied while the phases are built and end
 * positions inside the animations, so the order of building matters.
 */
#include "cloud/screens/CommunityFoldersTransitions.h"

#include "platform/view/animation/ViewPropertyAnimator.h"
#include "ui/screens/transitions/TransitionDurations.h"

namespace lumigra::cloud {

using namespace platform;

namespace {

// Adds a copy made in window coordinates to the container, in its coordinates.
void addConverted(View& container, const std::shared_ptr<View>& view) {
    // The frame is still in window coordinates here, which the null source stands for. Once it is
    // set again below, callers can read the view's frame as a place in the container.
    const Rect frame = container.convertRectFrom(view->frame(), nullptr);
    container.addSubview(view);
    view->setFrame(frame);
}

void removeEachFromSuperview(const std::vector<std::shared_ptr<View>>& views) {
    for (const auto& v : views) v->removeFromSuperview();
}

// The limits come from the centred cover: a cover of 500 by 400 allows pictures of 500 by 400 on a
// narrow window and 300 by 240 on a wide one.
Size limitsFor(const View& mainFolder, bool narrow) {
    const Size s = mainFolder.bounds().size;
    return narrow ? s : Size(s.width * 0.6, s.height * 0.6);
}

Rect centredAt(Size size, Point centre) { return Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height); }

using Phase = std::pair<std::function<void()>, std::function<void(bool)>>;

// Views put at `from` now, carried to `to` by the animation and removed at the end.
Phase flights(const std::vector<std::shared_ptr<View>>& views, const std::vector<Rect>& from, std::vector<Rect> to) {
    // The lists are matched by index, so both must be at least as long as the views. The start
    // frames are set here, outside the animation, or there would be no distance to animate.
    for (std::size_t i = 0; i < views.size(); ++i) views[i]->setFrame(from[i]);
    return {[views, to] {
                for (std::size_t i = 0; i < views.size(); ++i) views[i]->setFrame(to[i]);
            },
            [views](bool) { removeEachFromSuperview(views); }};
}

// The gallery's pictures between their cells and the middle of the screen, where they
// are no larger than the limits (on a narrow window each keeps its own x).
Phase picturesPhase(View& container, const std::vector<std::shared_ptr<View>>& pictures, Size limit, bool narrow, bool intoCells) {
    // The cell frame has to be recorded right after the conversion, because flights may move the
    // picture to the middle at once. Both ends are worked out for either direction, and intoCells
    // only decides which is the start.
    const Size size = container.bounds().size;
    std::vector<Rect> cells, middle;
    for (const auto& p : pictures) {
        addConverted(container, p);
        cells.push_back(p->frame());
        const double x = narrow ? p->center().x : size.width / 2;
        middle.push_back(centredAt(CommunityFoldersTransition::fittedSize(p->bounds().size, limit), Point(x, size.height / 2)));
    }
    return intoCells ? flights(pictures, middle, cells) : flights(pictures, cells, middle);
}

// The other covers between their places and one container size away from the middle.
Phase coversPhase(View& container, const std::vector<std::shared_ptr<View>>& covers, bool narrow, bool leaving) {
    // In a container 1000 wide, a cover at x 100 with its centre at 200 goes left to x -900, and
    // one at x 700 with its centre at 800 goes right to x 1700. A cover exactly on the middle line
    // goes right, or down when narrow, as the comparison is strict.
    const Size size = container.bounds().size;
    std::vector<Rect> places, away;
    for (const auto& o : covers) {
        addConverted(container, o);
        Rect f = o->frame();
        places.push_back(f);
        if (narrow) f.origin.y += o->center().y < size.height / 2 ? -size.height : size.height;
        else f.origin.x += o->center().x < size.width / 2 ? -size.width : size.width;
        away.push_back(f);
    }
    auto phase = leaving ? flights(covers, places, away) : flights(covers, away, places);
    // Layout is settled with the covers at their start frames, before the animation sets the end
    // frames.
    container.layoutIfNeeded();
    return phase;
}

// The centred cover, on top, between its place and out of sight.
Phase mainFolderPhase(View& container, const std::shared_ptr<View>& mainFolder, bool narrow, bool leaving) {
    addConverted(container, mainFolder);
    container.layoutIfNeeded();
    // The away transform is worked out from the resting frame, so it must be read before any
    // transform is put on the view.
    const AffineTransform gone = CommunityFoldersTransition::mainFolderAwayTransform(mainFolder->frame(), container.frame().size, narrow);
    const AffineTransform end = leaving ? gone : AffineTransform();
    // Coming back, the cover starts out of sight and the animation returns it to the identity
    // transform. Leaving, it starts where it stands.
    if (!leaving) mainFolder->setTransform(gone);
    return {[mainFolder, end] { mainFolder->setTransform(end); }, [mainFolder](bool) { mainFolder->removeFromSuperview(); }};
}

}  // namespace

CommunityFoldersTransition::CommunityFoldersTransition(std::shared_ptr<CommunityFoldersScreen> folders,
                                                       std::shared_ptr<CommunityViewController> community)
    : folders_(std::move(folders)), community_(std::move(community)) {}

double CommunityFoldersTransition::transitionDuration(TransitionContext*) { return transition_durations::defaultDuration; }

// A size within both limits comes back unchanged, so small pictures are not enlarged. With a limit
// of 400 by 400, a picture of 800 by 600 becomes 400 by 300 in the width step and needs no height
// step.
Size CommunityFoldersTransition::fittedSize(Size size, Size limit) {
    Size out = size;
    if (out.width > limit.width) {
        out.height = size.height * limit.width / size.width;
        out.width = limit.width;
    }
    if (out.height > limit.height) {
        out.width *= limit.height / size.height;
        out.height = limit.height;
    }
    return out;
}

// On a narrow window, a cover 400 high at y 200 in a container 800 high moves by -600, which
// brings its bottom edge from 600 to 0. On a wide one, a frame at x 400 in a container 1000 wide
// has 600 of room, so the shift is 720.
AffineTransform CommunityFoldersTransition::mainFolderAwayTransform(const Rect& frame, const Size& container, bool narrow) {
    if (narrow) return AffineTransform::translation(0, frame.origin.y - container.height);
    // Grown by 1.2 and carried right by 1.2 times the room to the right edge.
    return AffineTransform::scale(1.2, 1.2).concat(AffineTransform::translation((container.width - frame.origin.x) * 1.2, 0));
}

// Completions are stored in phase order, which animationEnded relies on. The null context is fine
// because transitionDuration ignores its argument.
std::shared_ptr<ViewPropertyAnimator> CommunityFoldersTransition::animatorFor(std::vector<Phase> phases) {
    auto animator = ViewPropertyAnimator::create(transitionDuration(nullptr), TimingFunction::easeInEaseOut());
    for (auto& [animation, completion] : phases) {
        // A phase without an animation still has its completion kept.
        if (animation) animator->addAnimations(animation);
        completions_.push_back(std::move(completion));
    }
    return animator;
}

void CommunityFoldersTransition::addFlights(std::vector<Phase>& phases, View& container, const std::shared_ptr<View>& mainFolder,
                                            bool narrow, bool towardsGallery) {
    // Without a centred cover there is nothing to measure, so a fixed limit is used and the
    // cover's own phase is left out below.
    const Size limit = mainFolder ? limitsFor(*mainFolder, narrow) : Size(200, 150);
    phases.push_back(picturesPhase(container, community_->imagesViews(), limit, narrow, towardsGallery));
    phases.push_back(coversPhase(container, folders_->otherFoldersViews(), narrow, towardsGallery));
    if (mainFolder) phases.push_back(mainFolderPhase(container, mainFolder, narrow, towardsGallery));
}

void CommunityFoldersTransition::animationEnded(bool completed) {
    // The list is moved into a local after the base class has run, which leaves the member empty.
    // No completion can then run twice, and the views the closures hold are released on return.
    InteractiveTransition::animationEnded(completed);
    // The covers first, then the pictures, then the screens.
    auto completions = std::move(completions_);
    for (auto it = completions.rbegin(); it != completions.rend(); ++it)
        if (*it) (*it)(completed);
}

std::shared_ptr<FoldersToCommunityTransition> FoldersToCommunityTransition::transitionFromFolders(
    std::shared_ptr<CommunityFoldersScreen> folders, std::shared_ptr<CommunityViewController> community) {
    // The constructor is protected, so make_shared could not reach it. The folders are read
    // through the new object below because the parameter has been moved from.
    auto t = std::shared_ptr<FoldersToCommunityTransition>(new FoldersToCommunityTransition(std::move(folders), std::move(community)));
    // The controller is set only if the folders' view controller also implements the interactive
    // interface.
    if (auto controller = std::dynamic_pointer_cast<InteractiveTransitionController>(t->folders_->viewController()))
        t->setController(controller);
    return t;
}

std::shared_ptr<ViewPropertyAnimator> FoldersToCommunityTransition::makeAnimator(TransitionContext& context) {
    auto container = context.containerView();
    auto foldersView = folders_->viewController()->view();
    auto galleryView = community_->view();
    const bool narrow = isVerticalDisplay(community_->traitCollection());
    std::vector<Phase> phases;

    // Screens: the gallery fades in over the carousel.
    const auto remembered = container->backgroundColor();
    container->setBackgroundColor(foldersView->backgroundColor());
    auto carousel = folders_->collectionView();
    // The real carousel is hidden so that its covers do not show beneath the moving copies.
    if (carousel) carousel->setHidden(true);
    galleryView->setFrame(container->bounds());
    container->addSubview(galleryView);
    galleryView->setAlpha(0);
    // The gallery must have its final size and layout before addFlights asks it for its pictures,
    // whose frames become the end of their flight.
    galleryView->layoutIfNeeded();
    auto mainFolder = folders_->mainFolderView();
    // This phase goes in first, so its completion runs last, after the copies are gone.
    phases.push_back({[galleryView] { galleryView->setAlpha(1); },
                      [container, remembered, foldersView, galleryView, carousel](bool completed) {
                          // A completed run removes the folders view and a cancelled one removes
                          // the gallery, so one screen stays in the container either way.
                          container->setBackgroundColor(remembered);
                          (completed ? foldersView : galleryView)->removeFromSuperview();
                          if (carousel) carousel->setHidden(false);
                      }});

    // Pictures out of the middle into their cells, the other covers away, the centred one away.
    addFlights(phases, *container, mainFolder, narrow, true);
    return animatorFor(std::move(phases));
}

std::shared_ptr<CommunityToFoldersTransition> CommunityToFoldersTransition::transitionFromCommunity(
    std::shared_ptr<CommunityViewController> community, std::shared_ptr<CommunityFoldersScreen> folders) {
    // The factory takes the gallery first, but the constructor takes the folders first.
    auto t = std::shared_ptr<CommunityToFoldersTransition>(new CommunityToFoldersTransition(std::move(folders), std::move(community)));
    // Here the gallery itself is the controller, so no cast is needed.
    t->setController(t->community_);
    return t;
}

std::shared_ptr<ViewPropertyAnimator> CommunityToFoldersTransition::makeAnimator(TransitionContext& context) {
    auto container = context.containerView();
    auto foldersView = folders_->viewController()->view();
    auto galleryView = community_->view();
    const bool narrow = isVerticalDisplay(community_->traitCollection());
    std::vector<Phase> phases;

    // Screens: the gallery and its bars fade out over the folders screen.
    const auto remembered = container->backgroundColor();
    container->setBackgroundColor(galleryView->backgroundColor());
    auto grid = community_->collectionView();
    // The grid is hidden while its pictures are shown as separate views flying to the middle.
    grid->setHidden(true);
    foldersView->setFrame(container->bounds());
    // Index 0 puts the folders screen behind the gallery, which uncovers it while fading.
    container->insertSubview(foldersView, 0);
    auto carousel = folders_->collectionView();
    if (carousel) carousel->setHidden(true);
    foldersView->layoutIfNeeded();
    auto bars = community_->supplementaryViews();
    for (const auto& b : bars) {
        const Rect frame = container->convertRectFrom(b->frame(), nullptr);
        // The bars become siblings of the gallery in the container, so its alpha does not reach
        // them and the animation has to fade them as well.
        container->insertSubviewAbove(b, galleryView);
        b->setFrame(frame);
    }
    auto mainFolder = folders_->mainFolderView();
    phases.push_back({[galleryView, bars] {
                          galleryView->setAlpha(0);
                          for (const auto& b : bars) b->setAlpha(0);
                      },
                      [container, remembered, galleryView, foldersView, bars, grid, carousel](bool completed) {
                          container->setBackgroundColor(remembered);
                          (completed ? galleryView : foldersView)->removeFromSuperview();
                          removeEachFromSuperview(bars);
                          // The alpha and the grid are restored even when the gallery was removed,
                          // so the same view is visible if it is shown again.
                          galleryView->setAlpha(1);
                          grid->setHidden(false);
                          if (carousel) carousel->setHidden(false);
                      }});

    // Pictures shrink into the middle, the covers come back, the centred one last.
    addFlights(phases, *container, mainFolder, narrow, false);
    return animatorFor(std::move(phases));
}

}  // namespace lumigra::cloud
