/*
 * Joins the phases a subclass prepares into one property animator, so that they start, scrub and
 * end as a whole. animateTransition only starts that animator; interruptibleAnimatorForTransition
 * builds it and keeps it until animationEnded drops it. When it ends, one handler works out
 * whether the change went through, lets the phases clean up and then reports to the context.
 */
#include "library/screens/transitions/PhasedTransition.h"

#include "platform/view/animation/ViewPropertyAnimator.h"
#include "ui/screens/transitions/TransitionDurations.h"

namespace lumigra::library {

double PhasedTransition::transitionDuration(platform::TransitionContext*) { return transition_durations::defaultDuration; }

void PhasedTransition::animateTransition(platform::TransitionContext& context) {
    if (auto animator = interruptibleAnimatorForTransition(context)) animator->startAnimation();
}

std::shared_ptr<platform::ViewPropertyAnimator> PhasedTransition::interruptibleAnimatorForTransition(
    platform::TransitionContext& context) {
    // The same animator has to come back for the whole transition: building another would run the
    // prepares twice and put a second set of temporary views in the container.
    if (animator_) return animator_;
    const Phase screens = prepareTransition(context);
    const Phase items = prepareItemsAnimation(context);
    const LatePhase late = prepareLateItemsAnimation(context);
    const Phase others = prepareOtherFoldersAnimation(context);
    const Phase main = prepareMainFolderAnimation(context);
    // All four together over the whole duration, on one curve.
    animator_ = platform::ViewPropertyAnimator::create(
        transitionDuration(&context), platform::TimingFunction::easeInEaseOut(), [screens, items, others, main] {
            for (const auto* phase : {&screens, &items, &others, &main})
                if (phase->animation) phase->animation();
        });
    if (late.phase.animation) animator_->addAnimations(late.phase.animation, late.delayFactor);
    animator_->addCompletion([screens, items, others, main, late = late.phase, ctx = context.shared_from_this()](
                                 platform::AnimatingPosition position) {
        // A change scrubbed back to its start does not end at End, so the phases get false, but
        // their completions still run.
        const bool completed = position == platform::AnimatingPosition::End && !ctx->transitionWasCancelled();
        for (const auto* phase : {&main, &others, &items, &screens, &late})
            if (phase->completion) phase->completion(completed);
        // The context hears last, once the phases have taken out their temporary views.
        ctx->completeTransition(completed);
    });
    return animator_;
}

void PhasedTransition::animationEnded(bool) { animator_.reset(); }

PhasedTransition::Phase PhasedTransition::flightsPhase(std::vector<Flight> flights, bool showing) {
    return {[flights, showing] {
                for (const auto& flight : flights) {
                    flight.view->setFrame(flight.end);
                    if (showing) flight.view->setAlpha(1);
                }
            },
            [flights](bool) {
                for (const auto& flight : flights) flight.view->removeFromSuperview();
            }};
}

}  // namespace lumigra::library
