#pragma once

// Folders → folder settings: the centred cover tips away about its horizontal axis until
// it stands edge-on, darkening, while the other covers step aside by half the width;
// then the settings screen, edge-on in the cover's place, flips up to fill the screen,
// brightening. Two thirds of a second, half easing in and half easing out. It follows
// no gesture.

#include "platform/view/transitions/Transitioning.h"

namespace lumigra::library {

class FoldersToSettingsTransition : public platform::AnimatedTransitioning {
public:
    double transitionDuration(platform::TransitionContext*) override;
    void animateTransition(platform::TransitionContext& context) override;
};

}  // namespace lumigra::library
