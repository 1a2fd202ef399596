/*
 * Moves the help cards screen sideways by its own width, into place on the way in and onwards in
 * the same direction on the way out. Both transitions take the resting frame from the presentation
 * controller, animate the view's frame and then report the end to the context.
 */
#include "app/help/screens/HelpTransitions.h"

#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/core/View.h"
#include "ui/screens/presentation/CenteredPresentationController.h"
#include "ui/screens/transitions/TransitionDurations.h"

namespace lumigra {

using namespace platform;

namespace {
// If the controller is already gone, both rectangles fall back to the whole container.
void rectangles(const std::weak_ptr<CenteredPresentationController>& controller, TransitionContext& context, Rect& dimming,
                Rect& presented) {
    if (auto c = controller.lock()) c->getDimmingRect(&dimming, &presented);
    else dimming = presented = context.containerView()->bounds();
}
// The callback holds the context by shared pointer, so it lives until the animation reports its
// end.
std::function<void(bool)> completes(TransitionContext& context) {
    return [ctx = context.shared_from_this()](bool finished) { ctx->completeTransition(finished); };
}
}  // namespace

double HelpInTransition::transitionDuration(TransitionContext*) { return transition_durations::slowDuration; }

void HelpInTransition::animateTransition(TransitionContext& context) {
    Rect dimming, presented;
    rectangles(presentationController, context, dimming, presented);
    auto toView = context.viewForKey(TransitionKey::To);
    // Placed before the animation starts: a resting frame at x 350 and 300 wide begins at 650, and
    // HelpOutTransition later takes it to 50.
    toView->setFrame(Rect(presented.minX() + presented.width(), dimming.minY(), presented.width(), presented.height()));
    if (!toView->superview()) context.containerView()->addSubview(toView);
    View::animate(transitionDuration(&context), [&] { toView->setFrame(presented); }, completes(context));
}

double HelpOutTransition::transitionDuration(TransitionContext*) { return transition_durations::slowDuration; }

void HelpOutTransition::animateTransition(TransitionContext& context) {
    Rect dimming, presented;
    rectangles(presentationController, context, dimming, presented);
    auto fromView = context.viewForKey(TransitionKey::From);
    const Rect gone(presented.minX() - presented.width(), dimming.minY(), presented.width(), presented.height());
    View::animate(transitionDuration(&context), [&] { fromView->setFrame(gone); }, completes(context));
}

}  // namespace lumigra
