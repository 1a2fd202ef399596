/*
 * Turns the centred cover into the settings screen in two chained animations. During the first the
 * cover rotates to edge-on while a display link draws the settings screen into a picture, band by
 * band. The first animation's completion stops the link, puts that picture edge-on in the cover's
 * place and starts the second, which rotates it flat. The second's completion swaps the picture
 * for the real screen and reports to the context. The closures hold their views by shared pointer,
 * because both halves outlive the call that starts them.
 */
#include "library/screens/transitions/FoldersToSettingsTransition.h"

#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/transitions/FolderFlip.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/render/BandedSnapshot.h"
#include "platform/view/core/Layer.h"

#include <numbers>

namespace lumigra::library {

using platform::TransitionKey;
using platform::ViewAnimation;

double FoldersToSettingsTransition::transitionDuration(platform::TransitionContext*) { return 2 * FolderFlip::kPhaseDuration; }

void FoldersToSettingsTransition::animateTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    auto folders = std::dynamic_pointer_cast<FoldersViewController>(context.viewControllerForKey(TransitionKey::From));
    const double width = container->bounds().width();
    const auto savedBackground = container->backgroundColor();
    container->setBackgroundColor(fromView->backgroundColor());

    FolderFlip::CoverCopies copies;
    // The covers are copied before the carousel is hidden. With no folders screen the copies stay
    // empty, and the settings picture later starts from the container's full bounds.
    if (folders) copies = FolderFlip::coverCopies(*folders, *container);
    if (folders && folders->carousel()) folders->carousel()->setHidden(true);
    for (const auto& other : copies.others) container->addSubview(other);
    auto cover = copies.centred;
    std::shared_ptr<platform::View> coverShade;
    if (cover) {
        container->addSubview(cover);
        // The shade starts clear and reaches 0.5 as the cover stands edge-on; the settings picture
        // starts at the same 0.5, so the darkness carries over the swap.
        coverShade = FolderFlip::addShade(*cover, 0);
        container->layoutIfNeeded();
        FolderFlip::giveDepth(*cover, width);
    }

    // The settings screen is drawn a band per frame while the cover turns away, so the
    // frame it turns in on only shows the picture (drawn whole, it takes several frames).
    const auto bounds = container->bounds();
    const double scale = container->traitCollection().displayScale;
    toView->setFrame(bounds);
    auto picture = std::make_shared<platform::BandedSnapshot>(toView, scale, 10);
    // The container may still settle (the settings screen's bar taking its place): the
    // screen follows it, and is drawn again if that changes its size.
    std::weak_ptr<platform::View> weakContainer = container, weakTo = toView;
    // The container and the screen are held weakly here and locked on each tick; if either is gone
    // the resizing is skipped. The link stops itself once step() has no more to draw.
    auto drawing = platform::DisplayLink::create([picture, weakContainer, weakTo](platform::DisplayLink& link) {
        auto shownIn = weakContainer.lock();
        auto screen = weakTo.lock();
        if (shownIn && screen) screen->setFrame(shownIn->bounds());
        if (!picture->step()) link.invalidate();
    });
    drawing->start();

    // The context arrives as a reference, so the completion takes shared ownership to have it
    // alive after this method returns.
    auto ctx = context.shared_from_this();
    auto finish = [=](bool finished) {
        container->setBackgroundColor(savedBackground);
        fromView->removeFromSuperview();
        for (const auto& other : copies.others) other->removeFromSuperview();
        if (folders && folders->carousel()) folders->carousel()->setHidden(false);
        toView->setFrame(container->bounds());
        container->addSubview(toView);
        // Reported last, when the settings screen is already in the container and the copies are
        // gone.
        ctx->completeTransition(finished && !ctx->transitionWasCancelled());
    };
    ViewAnimation::animate(
        FolderFlip::kPhaseDuration, 0, FolderFlip::firstHalf(),
        [=] {
            if (cover) {
                // A quarter turn away. The picture starts at minus a quarter turn and ends at 0,
                // so the two halves read as one turn in one direction.
                cover->layer()->setRotationX(std::numbers::pi / 2);
                coverShade->setAlpha(0.5);
            }
            for (const auto& other : copies.others) {
                auto frame = other->frame();
                frame.origin.x += FolderFlip::sideStep(frame, width);
                other->setFrame(frame);
            }
        },
        [=](bool) {
            // The settings screen, edge-on where the cover stood, flips up to fill the screen.
            drawing->invalidate();
            toView->setFrame(container->bounds());
            // The container may have changed size since the start, so the screen is fitted and
            // laid out again before its picture is completed.
            toView->layoutIfNeeded();
            auto snapshot = FolderFlip::snapshotOf(picture->finish(), scale, *toView, *container);
            snapshot->setFrame(cover ? cover->frame() : container->bounds());
            container->addSubview(snapshot);
            auto snapshotShade = FolderFlip::addShade(*snapshot, 0.5);
            container->layoutIfNeeded();
            FolderFlip::giveDepth(*snapshot, width);
            // Set at once, because this is the starting pose; animated, the picture would be seen
            // turning into it.
            ViewAnimation::performWithoutAnimation([&] { snapshot->layer()->setRotationX(-std::numbers::pi / 2); });
            // The cover goes after the picture is in place and has taken its frame.
            if (cover) cover->removeFromSuperview();
            const auto turned = container->bounds();
            ViewAnimation::animate(
                FolderFlip::kPhaseDuration, 0, FolderFlip::secondHalf(),
                [=] {
                    snapshot->setFrame(turned);
                    snapshot->layer()->setRotationX(0);
                    snapshotShade->setAlpha(0);
                },
                [=](bool finished) {
                    snapshot->removeFromSuperview();
                    finish(finished);
                });
        });
}

}  // namespace lumigra::library
