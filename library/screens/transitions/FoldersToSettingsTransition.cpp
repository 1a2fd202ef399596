#include "library/screens/transitions/FoldersToSettingsTransition.h"

#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/transitions/FolderFlip.h"
#include "platform/view/controls/ImageView.h"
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
    if (folders) copies = FolderFlip::coverCopies(*folders, *container);
    if (folders && folders->carousel()) folders->carousel()->setHidden(true);
    for (const auto& other : copies.others) container->addSubview(other);
    auto cover = copies.centred;
    std::shared_ptr<platform::View> coverShade;
    if (cover) {
        container->addSubview(cover);
        coverShade = FolderFlip::addShade(*cover, 0);
        container->layoutIfNeeded();
        FolderFlip::giveDepth(*cover, width);
    }

    auto ctx = context.shared_from_this();
    auto finish = [=](bool finished) {
        container->setBackgroundColor(savedBackground);
        fromView->removeFromSuperview();
        for (const auto& other : copies.others) other->removeFromSuperview();
        if (folders && folders->carousel()) folders->carousel()->setHidden(false);
        toView->setFrame(container->bounds());
        container->addSubview(toView);
        ctx->completeTransition(finished && !ctx->transitionWasCancelled());
    };
    ViewAnimation::animate(
        FolderFlip::kPhaseDuration, 0, FolderFlip::firstHalf(),
        [=] {
            if (cover) {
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
            toView->setFrame(container->bounds());
            toView->layoutIfNeeded();
            auto snapshot = FolderFlip::snapshotOf(*toView, *container);
            snapshot->setFrame(cover ? cover->frame() : container->bounds());
            container->addSubview(snapshot);
            auto snapshotShade = FolderFlip::addShade(*snapshot, 0.5);
            container->layoutIfNeeded();
            FolderFlip::giveDepth(*snapshot, width);
            ViewAnimation::performWithoutAnimation([&] { snapshot->layer()->setRotationX(-std::numbers::pi / 2); });
            if (cover) cover->removeFromSuperview();
            const auto bounds = container->bounds();
            ViewAnimation::animate(
                FolderFlip::kPhaseDuration, 0, FolderFlip::secondHalf(),
                [=] {
                    snapshot->setFrame(bounds);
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
