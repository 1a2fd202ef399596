#pragma once

// How alerts and menus come and go: centred (or placed by the presented screen) over a
// faint dimming view, fading in and out.

#include "platform/view/presentation/PresentationController.h"
#include "platform/view/transitions/Transitioning.h"

#include <functional>
#include <memory>

namespace lumigra::platform {

class AlertPresentationController : public PresentationController {
public:
    static std::shared_ptr<AlertPresentationController> create(const std::shared_ptr<ViewController>& presented,
                                                               const std::shared_ptr<ViewController>& presenting);
    // Where the presented view goes in a container of that size; centred by default.
    std::function<Rect(Size container, Size preferred)> placement;
    // Told of a tap on the dimming view (menus close on it; alerts ignore it).
    std::function<void()> onTapOutside;
    double dimmingAlpha = 0.2;

    ModalPresentationStyle presentationStyle() const override { return ModalPresentationStyle::Custom; }
    Rect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void dismissalTransitionWillBegin() override;
    void containerViewDidLayoutSubviews() override;
    const std::shared_ptr<View>& dimmingView() const { return dimming_; }

private:
    AlertPresentationController() = default;
    std::shared_ptr<View> dimming_;
};

// A fade of the presented view (0.2 s), in or out.
class FadeTransition : public AnimatedTransitioning {
public:
    explicit FadeTransition(bool presenting) : presenting_(presenting) {}
    double transitionDuration(TransitionContext*) override { return 0.2; }
    void animateTransition(TransitionContext& context) override;

private:
    bool presenting_;
};

// Presents through an AlertPresentationController with fades; `configure` adjusts each
// presentation controller (placement, dimming, tap outside) for the presented screen.
class FadingTransitioningDelegate : public TransitioningDelegate {
public:
    using Configure = std::function<void(AlertPresentationController&, const std::shared_ptr<ViewController>& presented)>;
    explicit FadingTransitioningDelegate(Configure configure = {}) : configure_(std::move(configure)) {}
    std::shared_ptr<AnimatedTransitioning> animationControllerForPresented(const std::shared_ptr<ViewController>&,
                                                                           const std::shared_ptr<ViewController>&,
                                                                           const std::shared_ptr<ViewController>&) override;
    std::shared_ptr<AnimatedTransitioning> animationControllerForDismissed(const std::shared_ptr<ViewController>&) override;
    std::shared_ptr<PresentationController> presentationControllerForPresented(
        const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
        const std::shared_ptr<ViewController>& source) override;
    // Closes the presented screen (animated) on a tap outside it.
    static void dismissOnTapOutside(AlertPresentationController& controller,
                                    const std::shared_ptr<ViewController>& presented);

private:
    Configure configure_;
};

// The delegate every alert is presented with.
std::shared_ptr<TransitioningDelegate> alertTransitioningDelegate();

}  // namespace lumigra::platform
