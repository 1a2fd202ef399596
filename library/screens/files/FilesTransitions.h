#pragma once

// The moves between the files screen and the canvas. Opening a drawing, its tile grows
// from its place in the grid to the drawing's size on screen while the grid fades and
// the canvas comes in over it. Leaving the canvas, the drawing shrinks from where the
// canvas shows it (place, size and turn of the paper) into its tile while the grid
// fades back in around it. Neither follows a gesture.

#include "platform/view/transitions/Transitioning.h"

namespace lumigra::library {

class FilesToCanvasTransition : public platform::AnimatedTransitioning {
public:
    static constexpr double kDuration = 0.35;
    double transitionDuration(platform::TransitionContext*) override { return kDuration; }
    void animateTransition(platform::TransitionContext& context) override;
};

class CanvasToFilesTransition : public platform::AnimatedTransitioning {
public:
    static constexpr double kDuration = 0.25;
    double transitionDuration(platform::TransitionContext*) override { return kDuration; }
    void animateTransition(platform::TransitionContext& context) override;
};

}  // namespace lumigra::library
