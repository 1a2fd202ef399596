#pragma once

// Change-folder → files on a wide window: the files screen comes down from above into
// place while the change-folder screen slides down and out. When the drawings did not
// move (Cancel), their tiles start as the tilted heap and land back on their places in
// the grid; after a move nothing flies. It follows no gesture.

#include "platform/view/transitions/Transitioning.h"

namespace lumigra::library {

class ChangeFolderToFilesTransition : public platform::AnimatedTransitioning {
public:
    double transitionDuration(platform::TransitionContext*) override;
    void animateTransition(platform::TransitionContext& context) override;
};

}  // namespace lumigra::library
