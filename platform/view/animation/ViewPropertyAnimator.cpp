/*
 * Drives layer animations from a fraction between 0 and 1 instead of from the clock. Becoming
 * active runs the queued closures through captureDriven, which attaches animations that follow
 * this object and records each layer, key and pair of values. While running, a frame hook advances
 * the fraction; pausing leaves the animations attached so it can be set by hand. Finishing settles
 * the layers' own values, removes the animations and then calls the completions.
 */
#include "platform/view/animation/ViewPropertyAnimator.h"

#include "platform/view/animation/FrameClock.h"

#include <algorithm>

namespace lumigra::platform {

std::shared_ptr<ViewPropertyAnimator> ViewPropertyAnimator::create(double duration, TimingFunction timing,
                                                                   std::function<void()> animations) {
    // The constructor is private, which rules out make_shared. The closure is only queued here;
    // the layers change once the animator is started, paused or scrubbed.
    auto a = std::shared_ptr<ViewPropertyAnimator>(new ViewPropertyAnimator());
    a->duration_ = duration;
    a->timing_ = timing;
    if (animations) a->pending_.push_back(std::move(animations));
    return a;
}

ViewPropertyAnimator::~ViewPropertyAnimator() {
    if (hook_) FrameClock::shared().removeFrameHook(hook_);
}

void ViewPropertyAnimator::addAnimations(const std::function<void()>& animations, double delayFactor) {
    if (state_ == AnimatingState::Inactive) {
        // The queue holds no delay factor, so only undelayed closures can wait in it. A delayed
        // one runs immediately and takes its starting values now.
        if (delayFactor == 0) {
            pending_.push_back(animations);
            return;
        }
        auto self = shared_from_this();
        ViewAnimation::captureDriven(self, delayFactor, timing_, animations, records_);
        return;
    }
    ViewAnimation::captureDriven(shared_from_this(), delayFactor, timing_, animations, records_);
}

void ViewPropertyAnimator::addCompletion(std::function<void(AnimatingPosition)> completion) {
    completions_.push_back(std::move(completion));
}

void ViewPropertyAnimator::startAnimation(double afterDelay) {
    if (state_ == AnimatingState::Stopped) return;
    if (state_ == AnimatingState::Inactive) {
        // Set before the closures run, so that an addAnimations call made inside one captures
        // directly instead of going to the queue.
        state_ = AnimatingState::Active;
        auto blocks = std::move(pending_);
        pending_.clear();
        for (auto& b : blocks) ViewAnimation::captureDriven(shared_from_this(), 0, timing_, b, records_);
    }
    // A deliberate reference to itself: the animator survives without an outside owner until it
    // finishes or is stopped without finishing.
    selfWhileRunning_ = shared_from_this();
    auto begin = [weak = weak_from_this()] {
        auto self = weak.lock();
        // The delay may end after a stop or finish, so the state is checked again here.
        if (!self || self->state_ != AnimatingState::Active) return;
        self->running_ = true;
        // Restarts time measurement, so a pause or a delay doesn't count as progress in the first
        // step.
        self->lastTime_ = FrameClock::shared().now();
        // Pausing leaves the hook installed, so resuming reuses it. It holds a weak pointer and
        // doesn't extend the animator's life.
        if (!self->hook_)
            self->hook_ = FrameClock::shared().addFrameHook([weak](double t) {
                if (auto s = weak.lock()) s->step(t);
            });
        FrameClock::shared().noteWantsFrames();
    };
    if (afterDelay > 0) FrameClock::shared().schedule(afterDelay, begin);
    else begin();
}

void ViewPropertyAnimator::step(double time) {
    if (!running_) return;
    double dt = time - lastTime_;
    lastTime_ = time;
    // The floor avoids a division by zero; a zero duration then ends on the first frame with any
    // measurable time. Normally, 0.016 seconds of a 0.5 second span adds 0.032. The fraction stays
    // linear because the animations carry the timing curve themselves.
    double span = std::max(1e-9, duration_ * durationFactor_);
    fraction_ += (reversed_ ? -dt : dt) / span;
    if (!reversed_ && fraction_ >= 1 - 1e-9) {
        fraction_ = 1;
        finishAnimation(AnimatingPosition::End);
    } else if (reversed_ && fraction_ <= 1e-9) {
        fraction_ = 0;
        finishAnimation(AnimatingPosition::Start);
    } else {
        if (auto& redraw = Layer::onNeedsRedraw()) redraw();
        FrameClock::shared().noteWantsFrames();
    }
}

void ViewPropertyAnimator::pauseAnimation() {
    if (state_ == AnimatingState::Stopped) return;
    if (state_ == AnimatingState::Inactive) {
        state_ = AnimatingState::Active;
        auto blocks = std::move(pending_);
        pending_.clear();
        for (auto& b : blocks) ViewAnimation::captureDriven(shared_from_this(), 0, timing_, b, records_);
    }
    running_ = false;
}

void ViewPropertyAnimator::continueAnimation(double durationFactor) {
    // The factor scales the full 0 to 1 span, not what is left: with duration 0.4, factor 0.5 and
    // fraction 0.5, the remaining half takes 0.1 seconds. Zero or negative factors count as 1.
    durationFactor_ = durationFactor > 0 ? durationFactor : 1;
    startAnimation();
}

void ViewPropertyAnimator::setFractionComplete(double fraction) {
    if (state_ == AnimatingState::Inactive) pauseAnimation();
    // Setting 0 or 1 here only moves the picture; it doesn't finish the animator or call
    // completions.
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    if (auto& redraw = Layer::onNeedsRedraw()) redraw();
}

void ViewPropertyAnimator::removeAnimations() {
    for (auto& r : records_)
        if (auto layer = r.layer.lock()) {
            auto animation = layer->animationForKey(r.key);
            // A later block may have put its own animation under the same key, and that one has to
            // stay.
            if (animation && animation->driver.get() == this) layer->removeAnimation(r.key);
        }
}

void ViewPropertyAnimator::setModelValues(AnimatingPosition position) {
    // The closures already wrote the end values to the layers, so removing the animations is
    // enough.
    if (position == AnimatingPosition::End) return;
    // Present values first (reading them needs the animations), then write them.
    std::vector<std::pair<std::shared_ptr<Layer>, std::pair<std::string, AnimValue>>> values;
    for (auto& r : records_)
        if (auto layer = r.layer.lock())
            values.push_back({layer, {r.key, position == AnimatingPosition::Start
                                                 ? r.from
                                                 : layer->presentationValueForKeyPath(r.key)}});
    removeAnimations();
    // Without this, the writes would start new animations when the caller is itself inside an
    // animation block.
    ViewAnimation::performWithoutAnimation([&] {
        for (auto& [layer, kv] : values) layer->setValueForKeyPath(kv.first, kv.second);
    });
}

void ViewPropertyAnimator::stopAnimation(bool withoutFinishing) {
    running_ = false;
    setModelValues(AnimatingPosition::Current);
    removeAnimations();
    // Stopped makes startAnimation and pauseAnimation return early until finishAnimation has run.
    state_ = withoutFinishing ? AnimatingState::Inactive : AnimatingState::Stopped;
    // Comes last because it may release the final reference to this object.
    if (withoutFinishing) selfWhileRunning_.reset();
}

void ViewPropertyAnimator::finishAnimation(AnimatingPosition position) {
    // Keeps the object alive to the end of the method, even if a completion drops the owner's
    // reference.
    auto keep = shared_from_this();
    running_ = false;
    if (hook_) {
        FrameClock::shared().removeFrameHook(hook_);
        hook_ = 0;
    }
    // After a stop the layers already hold the values that were on screen, so the position is then
    // only passed on to the completions.
    if (state_ == AnimatingState::Active) setModelValues(position);
    removeAnimations();
    records_.clear();
    state_ = AnimatingState::Inactive;
    // Moved out first, so a completion registered by one of these callbacks isn't run in the same
    // round.
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto& c : completions) c(position);
    selfWhileRunning_.reset();
}

}  // namespace lumigra::platform
