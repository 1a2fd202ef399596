/*
 * Tracks one transition from start to completion and runs other animations alongside it. The
 * context holds the frames, progress and outcome, and passes progress and the end of the gesture
 * to callbacks that wire connects to the coordinator. The coordinator queues blocks until start,
 * then plays them on one animator that is scrubbed, reversed and settled along with the
 * transition. Both are one-shot: after completeTransition or finish, later calls change nothing.
 */
#include "platform/view/transitions/Transitioning.h"

#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/animation/ViewPropertyAnimator.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/View.h"

#include <algorithm>

namespace lumigra::platform {

TransitionContext::TransitionContext(Setup setup)
    : container_(std::move(setup.container)),
      from_(std::move(setup.from)),
      to_(std::move(setup.to)),
      fromInitial_(setup.fromInitial),
      fromFinal_(setup.fromFinal),
      toInitial_(setup.toInitial),
      toFinal_(setup.toFinal),
      animated_(setup.animated),
      interactive_(setup.interactive),
      onUpdate_(std::move(setup.onUpdate)),
      onInteractionEnd_(std::move(setup.onInteractionEnd)),
      onComplete_(std::move(setup.onComplete)) {}

std::shared_ptr<View> TransitionContext::viewForKey(TransitionKey key) const {
    auto controller = viewControllerForKey(key);
    return controller ? controller->view() : nullptr;
}

Rect TransitionContext::initialFrameForViewController(const ViewController* controller) const {
    // A null controller matches whichever side has none, with the from side checked first. A
    // controller that belongs to neither side gets a default Rect.
    if (controller == from_.get()) return fromInitial_;
    if (controller == to_.get()) return toInitial_;
    return {};
}

Rect TransitionContext::finalFrameForViewController(const ViewController* controller) const {
    if (controller == from_.get()) return fromFinal_;
    if (controller == to_.get()) return toFinal_;
    return {};
}

void TransitionContext::updateInteractiveTransition(double percentComplete) {
    if (completed_) return;
    percent_ = std::clamp(percentComplete, 0.0, 1.0);
    if (onUpdate_) onUpdate_(percent_);
}

void TransitionContext::finishInteractiveTransition() {
    if (completed_ || !interactive_) return;
    // Cleared before the callback, so the handlers see the gesture as over and a repeated call
    // returns early.
    interactive_ = false;
    cancelled_ = false;
    if (onInteractionEnd_) onInteractionEnd_(false);
}

void TransitionContext::cancelInteractiveTransition() {
    if (completed_ || !interactive_) return;
    interactive_ = false;
    cancelled_ = true;
    if (onInteractionEnd_) onInteractionEnd_(true);
}

void TransitionContext::completeTransition(bool didComplete) {
    if (completed_) return;
    // Set before the callback, so a nested call returns at once and the first result stands.
    completed_ = true;
    interactive_ = false;
    // A failed completion marks the transition cancelled, but a successful one does not clear an
    // earlier cancel.
    if (!didComplete) cancelled_ = true;
    if (auto done = std::move(onComplete_)) done(didComplete);
}

// --- coordinator ---

bool TransitionCoordinator::animateAlongsideTransition(Block animation, Block completion) {
    // After the finish neither block is kept, and false tells the caller so.
    if (finished_) return false;
    if (completion) completions_.push_back(std::move(completion));
    // A completion alone is accepted and still runs at the finish.
    if (!animation) return true;
    if (started_) runAnimations({std::move(animation)});
    else pendingAnimations_.push_back(std::move(animation));
    return true;
}

void TransitionCoordinator::runAnimations(std::vector<Block> blocks) {
    if (blocks.empty()) return;
    auto body = [this, blocks = std::move(blocks)] {
        for (auto& b : blocks) b(*this);
    };
    // Without animation or a positive duration the blocks take effect at once, and no animator is
    // created.
    if (!context_->isAnimated() || duration_ <= 0) {
        ViewAnimation::performWithoutAnimation(body);
        return;
    }
    if (!animator_) {
        animator_ = ViewPropertyAnimator::create(duration_, TimingFunction::easeInEaseOut());
        animator_->addAnimations(body);
        if (context_->isInteractive()) {
            animator_->pauseAnimation();
            // Blocks added midway through a gesture join at its current progress instead of at 0.
            animator_->setFractionComplete(context_->percentComplete());
        } else {
            animator_->startAnimation();
        }
        return;
    }
    animator_->addAnimations(body);
}

void TransitionCoordinator::wire(TransitionContext::Setup& setup,
                                 const std::shared_ptr<std::weak_ptr<TransitionCoordinator>>& slot) {
    // The slot is read when the callback fires, so it can be filled after the context is built.
    // While it is empty, or once the coordinator is gone, the call does nothing.
    setup.onUpdate = [slot](double f) {
        if (auto c = slot->lock()) c->update(f);
    };
    setup.onInteractionEnd = [slot](bool cancelled) {
        if (auto c = slot->lock()) c->interactionEnded(cancelled);
    };
}

void TransitionCoordinator::start() {
    if (started_) return;
    // Set before the blocks run, so one that registers another animation has it run directly and
    // not lost when the queue is cleared.
    started_ = true;
    runAnimations(std::move(pendingAnimations_));
    pendingAnimations_.clear();
}

void TransitionCoordinator::update(double fraction) {
    // Only a paused animator follows the gesture; one that is playing keeps its own timing.
    if (animator_ && animator_->state() == AnimatingState::Active && !animator_->isRunning())
        animator_->setFractionComplete(fraction);
}

void TransitionCoordinator::interactionEnded(bool cancelled) {
    // Handlers run even when there is no animation to continue.
    for (auto& h : interactionHandlers_) h(*this);
    if (!animator_ || animator_->state() != AnimatingState::Active) return;
    animator_->setReversed(cancelled);
    animator_->continueAnimation();
}

void TransitionCoordinator::finish(bool didComplete) {
    if (finished_) return;
    // Set first, so a completion that calls finish again or registers more blocks has no effect.
    finished_ = true;
    // Whatever the alongside animations showed, they end where the transition ended.
    if (animator_ && animator_->state() == AnimatingState::Active)
        animator_->finishAnimation(didComplete ? AnimatingPosition::End : AnimatingPosition::Start);
    animator_.reset();
    // Moved to a local list, so the blocks are released when this call returns.
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto& c : completions) c(*this);
}

}  // namespace lumigra::platform
