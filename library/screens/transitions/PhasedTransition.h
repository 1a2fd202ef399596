#pragma once

// A screen change built as independent phases that all play together over one
// interruptible animator (a gesture can scrub it): the screens themselves, the items
// of the page, the other folder covers and the centred cover. Each phase's prepare puts
// its views in the container at their start at once; its animation only sets end states;
// its completion removes its temporary views and undoes what it hid, whichever way the
// change ended. The completions run centred cover first, screens last. A transition may
// add a late phase (items that arrive after the others) that starts part way through
// and completes after the screens.

#include "platform/view/core/View.h"
#include "platform/view/transitions/Transitioning.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra::library {

class PhasedTransition : public platform::AnimatedTransitioning {
public:
    struct Phase {
        std::function<void()> animation;
        std::function<void(bool completed)> completion;
    };
    // A view already in the container at its start, and where it goes.
    struct Flight {
        std::shared_ptr<platform::View> view;
        platform::Rect end;
    };
    // The phase that moves each view to its end (shown fully when `showing`) and takes it
    // away at the end.
    static Phase flightsPhase(std::vector<Flight> flights, bool showing);

    double transitionDuration(platform::TransitionContext*) override;
    void animateTransition(platform::TransitionContext& context) override;
    std::shared_ptr<platform::ViewPropertyAnimator> interruptibleAnimatorForTransition(
        platform::TransitionContext& context) override;
    void animationEnded(bool completed) override;

protected:
    // In this order, each with the context.
    virtual Phase prepareTransition(platform::TransitionContext& context) = 0;
    virtual Phase prepareItemsAnimation(platform::TransitionContext& context) = 0;
    virtual Phase prepareOtherFoldersAnimation(platform::TransitionContext& context) = 0;
    virtual Phase prepareMainFolderAnimation(platform::TransitionContext& context) = 0;
    // Prepared right after the items; it starts at `delayFactor` of the duration.
    struct LatePhase {
        Phase phase;
        double delayFactor = 0;
    };
    virtual LatePhase prepareLateItemsAnimation(platform::TransitionContext&) { return {}; }

private:
    std::shared_ptr<platform::ViewPropertyAnimator> animator_;
};

}  // namespace lumigra::library
