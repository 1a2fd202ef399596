#pragma once

// Folder settings → folders, the flip played backwards: the settings screen tips away
// into the edited folder's cover, which then flips up into the carousel while the other
// covers step back in. The carousel centres the folder that was edited.

#include "platform/view/transitions/Transitioning.h"

namespace lumigra::library {

class SettingsToFoldersTransition : public platform::AnimatedTransitioning {
public:
    double transitionDuration(platform::TransitionContext*) override;
    void animateTransition(platform::TransitionContext& context) override;
};

}  // namespace lumigra::library
