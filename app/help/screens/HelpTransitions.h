#pragma once

// The help cards' way in and out: the screen slides in from the right edge of the
// window and leaves by the left one, as a page turned, over the slow animation time.

#include "platform/view/transitions/Transitioning.h"

#include <memory>

namespace lumigra {

class CenteredPresentationController;

class HelpInTransition : public platform::AnimatedTransitioning {
public:
    double transitionDuration(platform::TransitionContext*) override;
    void animateTransition(platform::TransitionContext& context) override;
    std::weak_ptr<CenteredPresentationController> presentationController;
};

class HelpOutTransition : public platform::AnimatedTransitioning {
public:
    double transitionDuration(platform::TransitionContext*) override;
    void animateTransition(platform::TransitionContext& context) override;
    std::weak_ptr<CenteredPresentationController> presentationController;
};

}  // namespace lumigra
