#pragma once

// Transitions that run once from start to end: a slide (the new screen slides over the
// old one, or the old one slides away and uncovers the new one) and a push (both move
// together by one container size).

#include "platform/view/transitions/Transitioning.h"

#include <cstdint>
#include <memory>

namespace lumigra {

class SlideTransition : public platform::AnimatedTransitioning {
public:
    // 0-3: the new screen comes in from below, above, the right, the left;
    // 4-7: the old screen leaves upward, downward, to the left, to the right.
    static std::shared_ptr<SlideTransition> slideTransitionWithDirection(std::int64_t direction);
    static std::shared_ptr<SlideTransition> slideTransitionWithDirection(std::int64_t direction, double duration);
    double transitionDuration(platform::TransitionContext*) override { return duration; }
    void animateTransition(platform::TransitionContext& context) override;
    std::int64_t direction = 0;
    double duration = 0.5;
};

class PushTransition : public platform::AnimatedTransitioning {
public:
    // 0: the new screen comes down from the top; 1: up from the bottom; 2: in from the
    // right; 3: in from the left; other values move nothing.
    static std::shared_ptr<PushTransition> pushTransitionWithDirection(std::int64_t direction);
    double transitionDuration(platform::TransitionContext*) override;
    void animateTransition(platform::TransitionContext& context) override;
    std::int64_t direction = 0;
};

}  // namespace lumigra
