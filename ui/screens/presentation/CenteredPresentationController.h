#pragma once

// A panel of the presented screen's preferred size, centred over a dimming view. A tap
// outside the panel dismisses it; a downward pan (or a two-finger trackpad scroll)
// drags it away, and letting go while moving up brings it back.

#include "platform/view/input/PanGestureRecognizer.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/presentation/PresentationController.h"
#include "platform/view/transitions/Transitioning.h"
#include "ui/screens/transitions/InteractiveTransition.h"

#include <cstdint>

namespace lumigra {

class CenteredPresentationController : public platform::PresentationController,
                                       public platform::TransitioningDelegate,
                                       public InteractiveTransitionController {
public:
    template <typename T = CenteredPresentationController>
    static std::shared_ptr<T> create(const std::shared_ptr<platform::ViewController>& presented,
                                     const std::shared_ptr<platform::ViewController>& presenting) {
        auto c = std::shared_ptr<T>(new T());
        c->initWithPresentedViewController(presented, presenting);
        return c;
    }

    // 0 clear, 1 blur, 2 black at alpha 0.8.
    std::int64_t dimmingStyle() const { return dimmingStyle_; }
    void setDimmingStyle(std::int64_t style);
    // 0 the centred transitions, 1 the short ones.
    std::int64_t animationStyle() const { return animationStyle_; }
    void setAnimationStyle(std::int64_t style) { animationStyle_ = style; }
    const std::shared_ptr<platform::View>& dimmingView() const { return dimmingView_; }

    // D: the area the dimming view covers; P: the panel's frame when shown. Both in the
    // container's coordinates.
    virtual void getDimmingRect(platform::Rect* dimming, platform::Rect* presented) const;
    virtual void setPresentationFrames();
    virtual void reloadPresentation();
    virtual void addGestureRecognizers();
    virtual void removeGestureRecognizers();
    virtual std::shared_ptr<platform::AnimatedTransitioning> defaultInAnimator();
    virtual std::shared_ptr<platform::AnimatedTransitioning> defaultOutAnimator();

    platform::Rect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    void dismissalTransitionWillBegin() override;
    void dismissalTransitionDidEnd(bool completed) override;
    void viewWillTransitionToSize(platform::Size size,
                                  const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;

    // Transitioning delegate.
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForPresented(
        const std::shared_ptr<platform::ViewController>& presented,
        const std::shared_ptr<platform::ViewController>& presenting,
        const std::shared_ptr<platform::ViewController>& source) override;
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForDismissed(
        const std::shared_ptr<platform::ViewController>& dismissed) override;
    std::shared_ptr<platform::InteractiveTransitioning> interactionControllerForPresentation(
        const std::shared_ptr<platform::AnimatedTransitioning>& animator) override;
    std::shared_ptr<platform::InteractiveTransitioning> interactionControllerForDismissal(
        const std::shared_ptr<platform::AnimatedTransitioning>& animator) override;
    std::shared_ptr<platform::PresentationController> presentationControllerForPresented(
        const std::shared_ptr<platform::ViewController>& presented,
        const std::shared_ptr<platform::ViewController>& presenting,
        const std::shared_ptr<platform::ViewController>& source) override;

    // Interactive transition controller.
    std::shared_ptr<InteractiveTransition> interactiveTransition() const override { return interactiveTransition_.lock(); }
    void setInteractiveTransition(const std::shared_ptr<InteractiveTransition>& t) override { interactiveTransition_ = t; }
    bool wantsInteractiveStart() const override { return wantsInteractiveStart_; }
    void setWantsInteractiveStart(bool wants) { wantsInteractiveStart_ = wants; }

    const std::shared_ptr<platform::TapGestureRecognizer>& tapGestureRecognizer() const { return tap_; }
    const std::shared_ptr<platform::PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    bool shouldReceiveTouch(platform::GestureRecognizer& recognizer, const platform::Touch& touch) const;

protected:
    CenteredPresentationController() = default;
    void initWithPresentedViewController(const std::shared_ptr<platform::ViewController>& presented,
                                         const std::shared_ptr<platform::ViewController>& presenting) override;
    void tapOutside(platform::GestureRecognizer& recognizer);
    void pan(platform::GestureRecognizer& recognizer);
    void dismissPresented();
    // One step of a gesture that drags the panel away: its start dismisses interactively,
    // changes scrub, and the end finishes, or cancels when `goingBack`.
    void driveDismissal(platform::GestureState state, double fraction, bool goingBack);
    // Recognizers attached to the container while the panel is shown (subclasses add theirs).
    virtual std::vector<std::shared_ptr<platform::GestureRecognizer>> containerRecognizers() const;

    std::weak_ptr<platform::TransitioningDelegate> previousDelegate_;

private:
    std::shared_ptr<platform::View> dimmingView_;
    std::shared_ptr<platform::TapGestureRecognizer> tap_;
    std::shared_ptr<platform::PanGestureRecognizer> pan_;
    std::weak_ptr<InteractiveTransition> interactiveTransition_;
    platform::Point panBeganLocation_;
    double panDistance_ = 0;
    bool wantsInteractiveStart_ = false;
    std::int64_t dimmingStyle_ = -1;
    std::int64_t animationStyle_ = 0;
};

}  // namespace lumigra
