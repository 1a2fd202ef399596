#pragma once

// An interruptible animation of view properties: it can be started, paused, scrubbed
// through `fractionComplete`, reversed and finished at its start, end or present
// position. Interactive gestures drive screens with it.

#include "platform/view/animation/ViewAnimation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumigra::platform {

enum class AnimatingPosition { End, Start, Current };
enum class AnimatingState { Inactive, Active, Stopped };

class ViewPropertyAnimator : public AnimationDriver, public std::enable_shared_from_this<ViewPropertyAnimator> {
public:
    static std::shared_ptr<ViewPropertyAnimator> create(double duration, TimingFunction timing,
                                                        std::function<void()> animations = {});
    ~ViewPropertyAnimator() override;

    void addAnimations(const std::function<void()>& animations, double delayFactor = 0);
    void addCompletion(std::function<void(AnimatingPosition)> completion);

    void startAnimation(double afterDelay = 0);
    void pauseAnimation();
    // Stops where it is; the views keep what is on screen. Without finishing, the
    // animator becomes inactive and no completion runs; otherwise it waits for
    // finishAnimation.
    void stopAnimation(bool withoutFinishing);
    void finishAnimation(AnimatingPosition position);
    void continueAnimation(double durationFactor = 1);

    double fractionComplete() const { return fraction_; }
    void setFractionComplete(double fraction);
    bool isReversed() const { return reversed_; }
    void setReversed(bool reversed) { reversed_ = reversed; }
    bool isRunning() const { return running_; }
    AnimatingState state() const { return state_; }
    double duration() const { return duration_; }

    double fraction() const override { return fraction_; }

private:
    ViewPropertyAnimator() = default;
    void step(double time);
    void removeAnimations();
    void setModelValues(AnimatingPosition position);

    double duration_ = 0.25;
    TimingFunction timing_ = TimingFunction::easeInEaseOut();
    double fraction_ = 0;
    double durationFactor_ = 1;
    bool reversed_ = false;
    bool running_ = false;
    AnimatingState state_ = AnimatingState::Inactive;
    double lastTime_ = 0;
    std::uint64_t hook_ = 0;
    std::vector<ViewAnimation::Record> records_;
    std::vector<std::function<void(AnimatingPosition)>> completions_;
    std::vector<std::function<void()>> pending_;
    std::shared_ptr<ViewPropertyAnimator> selfWhileRunning_;
};

}  // namespace lumigra::platform
