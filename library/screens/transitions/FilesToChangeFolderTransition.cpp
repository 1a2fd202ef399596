/*
 * Slides the two screens upwards together while the moving tiles fly into a pile. The tile copies
 * are subviews of the files view, so they ride along with it and the flight has to be aimed in
 * that view's coordinates. When the animation ends, those same views are handed to the
 * change-folder screen as its heap. The heap is therefore measured after layout and before
 * anything moves.
 */
#include "library/screens/transitions/FilesToChangeFolderTransition.h"

#include "app/config/Config.h"
#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/transitions/FilesTileCopies.h"
#include "library/screens/transitions/HeapTilePose.h"
#include "platform/view/animation/ViewAnimation.h"

namespace lumigra::library {

using platform::TransitionKey;

double FilesToChangeFolderTransition::transitionDuration(platform::TransitionContext*) {
    return Config::defaultAnimationDuration();
}

void FilesToChangeFolderTransition::animateTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    auto files = std::dynamic_pointer_cast<FilesViewController>(context.viewControllerForKey(TransitionKey::From));
    auto change = std::dynamic_pointer_cast<ChangeFolderViewController>(context.viewControllerForKey(TransitionKey::To));
    const auto bounds = container->bounds();
    const double height = fromView->bounds().height();

    // The change-folder screen waits below, laid out, its heap empty until the tiles land.
    toView->setFrame(slidFrame(bounds, height));
    container->insertSubview(toView, 0);
    toView->layoutIfNeeded();
    // The centre is read in the change-folder view, which starts one height below the files view.
    // With a height of 800 and a centre at 300 the tiles aim at 1100 in the files view. Once that
    // view has risen by 800 they stand at 300 in the container, exactly where the heap rests.
    const double heapCenterY = change->heapCenterY();
    const auto heapSize = change->heapSize();
    change->heapView()->setHidden(true);

    // Tiles that are not moving get copies too, because the whole grid hides below. They are never
    // animated on their own and simply leave with the screen.
    const auto copies = FilesTileCopies::make(*files, change->drawings(), *fromView);
    copies.addTo(*fromView);
    // The folder's bar stays in front of the tiles.
    if (auto bar = files->titleBar(); bar && bar->superview() == fromView) fromView->bringSubviewToFront(bar);
    files->collectionView()->setHidden(true);

    // In the files view's coordinates: it rises by its height as the heap comes up.
    const platform::Point heapCenter{bounds.midX(), bounds.height() + heapCenterY};
    // The completion runs after this method has returned, so it holds a shared pointer that keeps
    // the context alive until then.
    auto ctx = context.shared_from_this();
    platform::ViewAnimation::animate(
        transitionDuration(&context), 0, {},
        [=] {
            fromView->setFrame(slidFrame(bounds, -height));
            toView->setFrame(bounds);
            // The index follows grid order, so pose 0 belongs to the first drawing moved.
            for (std::size_t i = 0; i < copies.moving.size(); ++i)
                HeapTilePose::inHeap(i, heapSize, heapCenter).apply(*copies.moving[i]);
        },
        [=](bool) {
            const bool completed = !ctx->transitionWasCancelled();
            fromView->removeFromSuperview();
            copies.removeAll();
            // The tiles become the heap: the first drawing on top, each keeping its tilt.
            std::vector<std::shared_ptr<platform::View>> pile(copies.moving.rbegin(), copies.moving.rend());
            // For drawings A, B, C the pile is C, B, A, the same stacking as addTo gave them in
            // flight, so the handover shows no change of order.
            change->setHeapTiles(pile);
            change->heapView()->setHidden(false);
            toView->layoutIfNeeded();
            // The grid was hidden only for the flight and must be visible when the files screen is
            // shown again.
            files->collectionView()->setHidden(false);
            ctx->completeTransition(completed);
        });
}

}  // namespace lumigra::library
