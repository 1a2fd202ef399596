/*
 * Plays a flip in two halves on copies and a snapshot while the real carousel stays hidden. The
 * setup puts the folders screen underneath, lets it lay out, takes the cover copies from it and
 * swaps the settings view for its snapshot. The first half turns the snapshot edge on; its
 * completion puts the centred cover in its place and starts the second half. The last completion
 * removes the copies, shows the carousel again and tells the context.
 */
#include "library/screens/transitions/SettingsToFoldersTransition.h"

#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/settings/FolderSettingsViewController.h"
#include "library/screens/transitions/FolderFlip.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/core/Layer.h"

#include <numbers>

namespace lumigra::library {

using platform::TransitionKey;
using platform::ViewAnimation;

double SettingsToFoldersTransition::transitionDuration(platform::TransitionContext*) { return 2 * FolderFlip::kPhaseDuration; }

void SettingsToFoldersTransition::animateTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    auto settings = std::dynamic_pointer_cast<FolderSettingsViewController>(context.viewControllerForKey(TransitionKey::From));
    auto folders = std::dynamic_pointer_cast<FoldersViewController>(context.viewControllerForKey(TransitionKey::To));
    const double width = container->bounds().width();
    const auto bounds = container->bounds();

    // The carousel centres the edited folder (one renamed meanwhile is no longer listed
    // under its old place, and the carousel keeps its position).
    if (folders && settings) folders->setFocusedURL(settings->folderURL());
    toView->setFrame(bounds);
    container->insertSubview(toView, 0);
    // The layout has to come before the copies are taken, since their frames are the places the
    // covers return to.
    toView->layoutIfNeeded();

    FolderFlip::CoverCopies copies;
    if (folders) copies = FolderFlip::coverCopies(*folders, *container);
    // Hidden only after the copying; the last completion shows it again, otherwise each cover
    // would be seen twice.
    if (folders && folders->carousel()) folders->carousel()->setHidden(true);
    // Each other cover waits half a width out to the side and steps back home.
    std::vector<platform::Rect> homes;
    for (const auto& other : copies.others) {
        const auto home = other->frame();
        // Kept in the order of copies.others, because the second half pairs the two by index.
        homes.push_back(home);
        other->setFrame(home.offsetBy(FolderFlip::sideStep(home, width), 0));
        container->addSubview(other);
    }
    auto cover = copies.centred;
    // Starts at 0.5, the shade the snapshot ends the first half with, so the darkness carries over
    // when the two are swapped.
    std::shared_ptr<platform::View> coverShade = cover ? FolderFlip::addShade(*cover, 0.5) : nullptr;

    fromView->removeFromSuperview();
    fromView->setFrame(bounds);
    fromView->layoutIfNeeded();
    auto snapshot = FolderFlip::snapshotOf(*fromView, *container);
    snapshot->setFrame(bounds);
    container->addSubview(snapshot);
    auto snapshotShade = FolderFlip::addShade(*snapshot, 0);
    // Put back in the last completion; until then the container wears the settings screen's
    // colour.
    const auto savedBackground = container->backgroundColor();
    container->setBackgroundColor(fromView->backgroundColor());
    container->layoutIfNeeded();
    FolderFlip::giveDepth(*snapshot, width);

    // The context is held by the closures, as both halves run after this method has returned.
    auto ctx = context.shared_from_this();
    // Without a centred cover the snapshot keeps the full bounds and only tips away.
    const platform::Rect coverFrame = cover ? cover->frame() : bounds;
    ViewAnimation::animate(
        FolderFlip::kPhaseDuration, 0, FolderFlip::firstHalf(),
        [=] {
            // At a quarter turn the snapshot is edge on and has no visible height, which is the
            // moment to swap it for the cover.
            snapshot->layer()->setRotationX(-std::numbers::pi / 2);
            snapshot->setFrame(coverFrame);
            snapshotShade->setAlpha(0.5);
        },
        [=](bool) {
            toView->setFrame(bounds);
            toView->layoutIfNeeded();
            if (cover) {
                container->addSubview(cover);
                container->layoutIfNeeded();
                FolderFlip::giveDepth(*cover, width);
                // The cover starts a quarter turn the other way, so the motion goes on in one
                // direction: the snapshot turns from 0 to -90 degrees, the cover from 90 to 0.
                // Animated, this jump would show as a turn of its own.
                ViewAnimation::performWithoutAnimation([&] { cover->layer()->setRotationX(std::numbers::pi / 2); });
            }
            snapshot->removeFromSuperview();
            // The carousel's covers, set up afresh as the screen came back, are drawn a
            // cover per frame while this half runs, not all in the frame it shows again.
            std::shared_ptr<platform::DisplayLink> drawing;
            if (folders && folders->carousel()) {
                // Held weakly, so the link does not keep the carousel alive and stops itself once
                // the carousel is gone.
                std::weak_ptr<FolderCarouselView> carousel = folders->carousel();
                const double scale = container->traitCollection().displayScale;
                drawing = platform::DisplayLink::create([carousel, scale](platform::DisplayLink& link) {
                    auto shown = carousel.lock();
                    if (!shown || !shown->drawNextCoverPicture(scale)) link.invalidate();
                });
                drawing->start();
            }
            ViewAnimation::animate(
                FolderFlip::kPhaseDuration, 0, FolderFlip::secondHalf(),
                [=] {
                    if (cover) {
                        cover->layer()->setRotationX(0);
                        coverShade->setAlpha(0);
                    }
                    for (std::size_t i = 0; i < copies.others.size(); ++i) copies.others[i]->setFrame(homes[i]);
                },
                [=](bool finished) {
                    if (drawing) drawing->invalidate();
                    container->setBackgroundColor(savedBackground);
                    for (const auto& other : copies.others) other->removeFromSuperview();
                    if (cover) cover->removeFromSuperview();
                    if (folders && folders->carousel()) folders->carousel()->setHidden(false);
                    // The cleanup above runs either way; only the result passed on depends on the
                    // second half finishing and the transition not being cancelled.
                    ctx->completeTransition(finished && !ctx->transitionWasCancelled());
                });
        });
}

}  // namespace lumigra::library
