#pragma once

// The halves of the centred and zoom presentations. They take their geometry from
// their presentation controller: the dimming rectangle D and the panel's rectangle P.
// The "in" halves run once; the "out" halves can be scrubbed by a gesture.

#include "ui/screens/transitions/InteractiveTransition.h"

#include <memory>

namespace lumigra {

class CenteredPresentationController;
class ZoomPresentationController;

// The panel rises from just below the dimming area to P.
class CenteredInTransition : public platform::AnimatedTransitioning {
public:
    double transitionDuration(platform::TransitionContext*) override;
    void animateTransition(platform::TransitionContext& context) override;
    std::weak_ptr<CenteredPresentationController> presentationController;
};

// The panel fades in while moving up from bottom-aligned with the dimming area.
class CenteredShortInTransition : public platform::AnimatedTransitioning {
public:
    double transitionDuration(platform::TransitionContext*) override;
    void animateTransition(platform::TransitionContext& context) override;
    std::weak_ptr<CenteredPresentationController> presentationController;
};

class CenteredOutTransition : public InteractiveTransition {
public:
    double transitionDuration(platform::TransitionContext*) override;
    std::weak_ptr<CenteredPresentationController> presentationController;

protected:
    std::shared_ptr<platform::ViewPropertyAnimator> makeAnimator(platform::TransitionContext& context) override;
};

class CenteredShortOutTransition : public InteractiveTransition {
public:
    double transitionDuration(platform::TransitionContext*) override;
    std::weak_ptr<CenteredPresentationController> presentationController;

protected:
    std::shared_ptr<platform::ViewPropertyAnimator> makeAnimator(platform::TransitionContext& context) override;
};

// The screen grows out of its source view...
class ZoomInTransition : public platform::AnimatedTransitioning {
public:
    double transitionDuration(platform::TransitionContext*) override;
    void animateTransition(platform::TransitionContext& context) override;
    std::weak_ptr<ZoomPresentationController> presentationController;
};

// ...and shrinks back into it.
class ZoomOutTransition : public InteractiveTransition {
public:
    double transitionDuration(platform::TransitionContext*) override;
    std::weak_ptr<ZoomPresentationController> presentationController;

protected:
    std::shared_ptr<platform::ViewPropertyAnimator> makeAnimator(platform::TransitionContext& context) override;
};

// The transform that maps the panel rectangle P onto the source rectangle S, about the
// panel's centre.
platform::AffineTransform zoomTransform(const platform::Rect& source, const platform::Rect& presented);

}  // namespace lumigra
