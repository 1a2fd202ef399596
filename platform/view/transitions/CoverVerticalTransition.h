#pragma once

// The view layer's own animation for presenting without a custom animator: the new
// screen rises from below the container; dismissing lowers it out again.

#include "platform/view/transitions/Transitioning.h"

namespace lumigra::platform {

class CoverVerticalTransition : public AnimatedTransitioning {
public:
    explicit CoverVerticalTransition(bool presenting) : presenting_(presenting) {}
    double transitionDuration(TransitionContext*) override { return 0.3; }
    void animateTransition(TransitionContext& context) override;

private:
    bool presenting_;
};

}  // namespace lumigra::platform
