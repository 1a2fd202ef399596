#include "cloud/screens/CommunityFoldersTransitions.h"

#include "platform/view/animation/ViewPropertyAnimator.h"
#include "ui/screens/transitions/TransitionDurations.h"

namespace lumigra::cloud {

using namespace platform;

namespace {

// Adds a copy made in window coordinates to the container, in its coordinates.
void addConverted(View& container, const std::shared_ptr<View>& view) {
    const Rect frame = container.convertRectFrom(view->frame(), nullptr);
    container.addSubview(view);
    view->setFrame(frame);
}

void removeAll(const std::vector<std::shared_ptr<View>>& views) {
    for (const auto& v : views) v->removeFromSuperview();
}

Size limitsFor(const View& mainFolder, bool narrow) {
    const Size s = mainFolder.bounds().size;
    return narrow ? s : Size(s.width * 0.6, s.height * 0.6);
}

Rect centredAt(Size size, Point centre) { return Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height); }

}  // namespace

CommunityFoldersTransition::CommunityFoldersTransition(std::shared_ptr<CommunityFoldersScreen> folders,
                                                       std::shared_ptr<CommunityViewController> community)
    : folders_(std::move(folders)), community_(std::move(community)) {}

double CommunityFoldersTransition::transitionDuration(TransitionContext*) { return transition_durations::defaultDuration; }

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

AffineTransform CommunityFoldersTransition::mainFolderAwayTransform(const Rect& frame, const Size& container, bool narrow) {
    if (narrow) return AffineTransform::translation(0, frame.origin.y - container.height);
    // Grown by 1.2 and carried right by 1.2 times the room to the right edge.
    return AffineTransform::scale(1.2, 1.2).concat(AffineTransform::translation((container.width - frame.origin.x) * 1.2, 0));
}

std::shared_ptr<ViewPropertyAnimator> CommunityFoldersTransition::animatorFor(std::vector<Phase> phases) {
    auto animator = ViewPropertyAnimator::create(transitionDuration(nullptr), TimingFunction::easeInEaseOut());
    for (auto& [animation, completion] : phases) {
        if (animation) animator->addAnimations(animation);
        completions_.push_back(std::move(completion));
    }
    return animator;
}

void CommunityFoldersTransition::animationEnded(bool completed) {
    InteractiveTransition::animationEnded(completed);
    // The covers first, then the pictures, then the screens.
    auto completions = std::move(completions_);
    for (auto it = completions.rbegin(); it != completions.rend(); ++it)
        if (*it) (*it)(completed);
}

std::shared_ptr<FoldersToCommunityTransition> FoldersToCommunityTransition::transitionFromFolders(
    std::shared_ptr<CommunityFoldersScreen> folders, std::shared_ptr<CommunityViewController> community) {
    auto t = std::shared_ptr<FoldersToCommunityTransition>(new FoldersToCommunityTransition(std::move(folders), std::move(community)));
    if (auto controller = std::dynamic_pointer_cast<InteractiveTransitionController>(t->folders_->viewController()))
        t->setController(controller);
    return t;
}

std::shared_ptr<ViewPropertyAnimator> FoldersToCommunityTransition::makeAnimator(TransitionContext& context) {
    auto container = context.containerView();
    auto foldersView = folders_->viewController()->view();
    auto galleryView = community_->view();
    const bool narrow = isVerticalDisplay(community_->traitCollection());
    const Size size = container->bounds().size;
    std::vector<Phase> phases;

    // Screens: the gallery fades in over the carousel.
    const auto remembered = container->backgroundColor();
    container->setBackgroundColor(foldersView->backgroundColor());
    auto carousel = folders_->collectionView();
    if (carousel) carousel->setHidden(true);
    galleryView->setFrame(container->bounds());
    container->addSubview(galleryView);
    galleryView->setAlpha(0);
    galleryView->layoutIfNeeded();
    auto mainFolder = folders_->mainFolderView();
    phases.push_back({[galleryView] { galleryView->setAlpha(1); },
                      [container, remembered, foldersView, galleryView, carousel](bool completed) {
                          container->setBackgroundColor(remembered);
                          (completed ? foldersView : galleryView)->removeFromSuperview();
                          if (carousel) carousel->setHidden(false);
                      }});

    // Pictures: from the middle of the screen, no larger than the limits, into their cells.
    auto pictures = community_->imagesViews();
    const Size limit = mainFolder ? limitsFor(*mainFolder, narrow) : Size(200, 150);
    std::vector<Rect> finals;
    for (const auto& p : pictures) {
        addConverted(*container, p);
        finals.push_back(p->frame());
        const double x = narrow ? p->center().x : size.width / 2;
        p->setFrame(centredAt(fittedSize(p->bounds().size, limit), Point(x, size.height / 2)));
    }
    phases.push_back({[pictures, finals] {
                          for (std::size_t i = 0; i < pictures.size(); ++i) pictures[i]->setFrame(finals[i]);
                      },
                      [pictures](bool) { removeAll(pictures); }});

    // Other covers: one container size away from the middle.
    auto others = folders_->otherFoldersViews();
    std::vector<Rect> away;
    for (const auto& o : others) {
        addConverted(*container, o);
        Rect f = o->frame();
        if (narrow) f.origin.y += o->center().y < size.height / 2 ? -size.height : size.height;
        else f.origin.x += o->center().x < size.width / 2 ? -size.width : size.width;
        away.push_back(f);
    }
    container->layoutIfNeeded();
    phases.push_back({[others, away] {
                          for (std::size_t i = 0; i < others.size(); ++i) others[i]->setFrame(away[i]);
                      },
                      [others](bool) { removeAll(others); }});

    // The centred cover, on top: away.
    if (mainFolder) {
        addConverted(*container, mainFolder);
        container->layoutIfNeeded();
        const AffineTransform gone = mainFolderAwayTransform(mainFolder->frame(), container->frame().size, narrow);
        phases.push_back({[mainFolder, gone] { mainFolder->setTransform(gone); }, [mainFolder](bool) { mainFolder->removeFromSuperview(); }});
    }
    return animatorFor(std::move(phases));
}

std::shared_ptr<CommunityToFoldersTransition> CommunityToFoldersTransition::transitionFromCommunity(
    std::shared_ptr<CommunityViewController> community, std::shared_ptr<CommunityFoldersScreen> folders) {
    auto t = std::shared_ptr<CommunityToFoldersTransition>(new CommunityToFoldersTransition(std::move(folders), std::move(community)));
    t->setController(t->community_);
    return t;
}

std::shared_ptr<ViewPropertyAnimator> CommunityToFoldersTransition::makeAnimator(TransitionContext& context) {
    auto container = context.containerView();
    auto foldersView = folders_->viewController()->view();
    auto galleryView = community_->view();
    const bool narrow = isVerticalDisplay(community_->traitCollection());
    const Size size = container->bounds().size;
    std::vector<Phase> phases;

    // Screens: the gallery and its bars fade out over the folders screen.
    const auto remembered = container->backgroundColor();
    container->setBackgroundColor(galleryView->backgroundColor());
    auto grid = community_->collectionView();
    grid->setHidden(true);
    foldersView->setFrame(container->bounds());
    container->insertSubview(foldersView, 0);
    auto carousel = folders_->collectionView();
    if (carousel) carousel->setHidden(true);
    foldersView->layoutIfNeeded();
    auto bars = community_->supplementaryViews();
    for (const auto& b : bars) {
        const Rect frame = container->convertRectFrom(b->frame(), nullptr);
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
                          removeAll(bars);
                          galleryView->setAlpha(1);
                          grid->setHidden(false);
                          if (carousel) carousel->setHidden(false);
                      }});

    // Pictures: shrink into the middle.
    auto pictures = community_->imagesViews();
    const Size limit = mainFolder ? limitsFor(*mainFolder, narrow) : Size(200, 150);
    std::vector<Rect> targets;
    for (const auto& p : pictures) {
        addConverted(*container, p);
        const double x = narrow ? p->center().x : size.width / 2;
        targets.push_back(centredAt(fittedSize(p->bounds().size, limit), Point(x, size.height / 2)));
    }
    phases.push_back({[pictures, targets] {
                          for (std::size_t i = 0; i < pictures.size(); ++i) pictures[i]->setFrame(targets[i]);
                      },
                      [pictures](bool) { removeAll(pictures); }});

    // Other covers: back in from a container size away.
    auto others = folders_->otherFoldersViews();
    std::vector<Rect> places;
    for (const auto& o : others) {
        addConverted(*container, o);
        Rect f = o->frame();
        places.push_back(f);
        if (narrow) f.origin.y += o->center().y < size.height / 2 ? -size.height : size.height;
        else f.origin.x += o->center().x < size.width / 2 ? -size.width : size.width;
        o->setFrame(f);
    }
    container->layoutIfNeeded();
    phases.push_back({[others, places] {
                          for (std::size_t i = 0; i < others.size(); ++i) others[i]->setFrame(places[i]);
                      },
                      [others](bool) { removeAll(others); }});

    // The centred cover: from out of sight back to its place.
    if (mainFolder) {
        addConverted(*container, mainFolder);
        container->layoutIfNeeded();
        mainFolder->setTransform(mainFolderAwayTransform(mainFolder->frame(), container->frame().size, narrow));
        phases.push_back({[mainFolder] { mainFolder->setTransform(AffineTransform()); },
                          [mainFolder](bool) { mainFolder->removeFromSuperview(); }});
    }
    return animatorFor(std::move(phases));
}

}  // namespace lumigra::cloud
