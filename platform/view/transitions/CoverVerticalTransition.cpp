/*
 * Animates one view between its place on screen and a spot just below the container, then reports
 * the outcome to the transition context.
 */
#include "platform/view/transitions/CoverVerticalTransition.h"

#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/View.h"

namespace lumigra::platform {

void CoverVerticalTransition::animateTransition(TransitionContext& context) {
    auto container = context.containerView();
    // The moving view is the arriving one when presenting and the leaving one when dismissing.
    auto key = presenting_ ? TransitionKey::To : TransitionKey::From;
    auto controller = context.viewControllerForKey(key);
    auto view = context.viewForKey(key);
    Rect shown = presenting_ ? context.finalFrameForViewController(controller.get())
                             : context.initialFrameForViewController(controller.get());
    Rect below = shown;
    below.origin.y = container->bounds().maxY();
    if (presenting_) {
        // Placed below before the animation starts, so it has somewhere to rise from.
        view->setFrame(below);
        container->addSubview(view);
    }
    // Holds the context until the completion has run.
    auto keep = context.shared_from_this();
    View::animate(
        transitionDuration(&context), [&] { view->setFrame(presenting_ ? shown : below); },
        [keep](bool finished) { keep->completeTransition(finished); });
}

}  // namespace lumigra::platform
