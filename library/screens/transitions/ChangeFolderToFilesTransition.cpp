/*
 * Slides the change-folder screen down and the files screen in from above, while copies of the
 * drawings spread from the heap into their grid places. The copies live inside the files screen's
 * view and ride with it, so their poses are in that view's coordinates. The real heap and grid
 * stay hidden until the completion removes the copies.
 */
#include "library/screens/transitions/ChangeFolderToFilesTransition.h"

#include "app/config/Config.h"
#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/transitions/FilesTileCopies.h"
#include "library/screens/transitions/HeapTilePose.h"
#include "platform/view/animation/ViewAnimation.h"

namespace lumigra::library {

using platform::TransitionKey;

// The context is not read, so null will do.
double ChangeFolderToFilesTransition::transitionDuration(platform::TransitionContext*) {
    return Config::defaultAnimationDuration();
}

void ChangeFolderToFilesTransition::animateTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    // Both casts must succeed, as the results are used unchecked; BrowserTransitionTable picks
    // this animator only for this pair of screens.
    auto change = std::dynamic_pointer_cast<ChangeFolderViewController>(context.viewControllerForKey(TransitionKey::From));
    auto files = std::dynamic_pointer_cast<FilesViewController>(context.viewControllerForKey(TransitionKey::To));
    const auto bounds = container->bounds();
    const double height = fromView->bounds().height();
    const double heapCenterY = change->heapCenterY();
    const auto heapSize = change->heapSize();

    // The files screen waits just above, laid out where it will stand.
    toView->setFrame(bounds);
    container->addSubview(toView);
    toView->layoutIfNeeded();
    // Drawings that moved are gone from the folder: only a cancelled move flies back.
    const std::vector<Path> returning = change->hasMoved() ? std::vector<Path>() : change->drawings();
    // Copies are made while the view stands at its final frame, before it is moved up.
    const auto copies = FilesTileCopies::make(*files, returning, *toView);
    toView->setFrame(slidFrame(bounds, -height));
    copies.addTo(*toView);
    // The copies were added last, so the bar is raised again for them to pass beneath it.
    if (auto bar = files->titleBar(); bar && bar->superview() == toView) toView->bringSubviewToFront(bar);
    change->heapView()->setHidden(true);
    // The files view starts one height up, so the heap's centre lies that much further down in it:
    // with height 800 and centre 600 it is at 1400, which shows at 1400 - 800 = 600 in the
    // container.
    files->collectionView()->setHidden(true);
    // They start as the heap, where it rests on the change-folder screen.
    const platform::Point heapCenter{bounds.midX(), bounds.height() + heapCenterY};
    for (std::size_t i = 0; i < copies.moving.size(); ++i) HeapTilePose::inHeap(i, heapSize, heapCenter).apply(*copies.moving[i]);

    // The shared pointer keeps the context alive until the completion has reported to it.
    auto ctx = context.shared_from_this();
    platform::ViewAnimation::animate(
        transitionDuration(&context), 0, {},
        [=] {
            fromView->setFrame(slidFrame(bounds, height));
            toView->setFrame(bounds);
            for (std::size_t i = 0; i < copies.moving.size(); ++i)
                HeapTilePose::inGrid(copies.movingFrames[i]).apply(*copies.moving[i]);
        },
        [=](bool) {
            const bool completed = !ctx->transitionWasCancelled();
            fromView->removeFromSuperview();
            copies.removeAll();
            files->collectionView()->setHidden(false);
            change->heapView()->setHidden(false);
            ctx->completeTransition(completed);
        });
}

}  // namespace lumigra::library
