#pragma once

// Files → change-folder on a wide window: the files screen slides up and out while the
// change-folder screen rises from below into its place, and the tiles of the drawings
// being moved gather, tilted, into a pile where the change-folder screen's heap rests;
// once there they become the heap. It follows no gesture.

#include "platform/view/transitions/Transitioning.h"

namespace lumigra::library {

class FilesToChangeFolderTransition : public platform::AnimatedTransitioning {
public:
    double transitionDuration(platform::TransitionContext*) override;
    void animateTransition(platform::TransitionContext& context) override;
};

}  // namespace lumigra::library
