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

// The delegate every alert is presented with.
std::shared_ptr<TransitioningDelegate> alertTransitioningDelegate();

}  // namespace lumigra::platform
