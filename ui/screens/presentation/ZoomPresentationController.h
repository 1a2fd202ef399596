#pragma once

// A centred presentation that grows the screen out of a source view and shrinks it back
// into it; a pinch scrubs the way back, a close button dismisses it outright.

#include "platform/view/controls/Button.h"
#include "platform/view/input/TwoFingerGestureRecognizers.h"
#include "ui/screens/presentation/CenteredPresentationController.h"

namespace lumigra {

class ZoomPresentationController : public CenteredPresentationController {
public:
    std::shared_ptr<platform::View> sourceView() const { return sourceView_.lock(); }
    void setSourceView(const std::shared_ptr<platform::View>& view) { sourceView_ = view; }
    const std::shared_ptr<platform::PinchGestureRecognizer>& pinchGestureRecognizer() const { return pinch_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }

    // Pinching in to half size completes the gesture.
    static double pinchFraction(double scale);

    std::shared_ptr<platform::AnimatedTransitioning> defaultInAnimator() override;
    std::shared_ptr<platform::AnimatedTransitioning> defaultOutAnimator() override;
    void presentationTransitionWillBegin() override;
    void dismissalTransitionWillBegin() override;
    void dismissalTransitionDidEnd(bool completed) override;
    void dismiss();
    void pinch(platform::GestureRecognizer& recognizer);

protected:
    friend class CenteredPresentationController;
    ZoomPresentationController() = default;
    void initWithPresentedViewController(const std::shared_ptr<platform::ViewController>& presented,
                                         const std::shared_ptr<platform::ViewController>& presenting) override;
    std::vector<std::shared_ptr<platform::GestureRecognizer>> containerRecognizers() const override;

private:
    std::weak_ptr<platform::View> sourceView_;
    std::shared_ptr<platform::PinchGestureRecognizer> pinch_;
    std::shared_ptr<platform::Button> closeButton_;
};

}  // namespace lumigra
