#pragma once

// An over-full-screen presentation on a clear background that lets touches through to
// chosen views, optionally dismissed by a tap or a swipe on the background. Toasts and
// the bird animation use it.

#include "platform/view/core/View.h"
#include "platform/view/input/SwipeGestureRecognizer.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/presentation/PresentationController.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumigra {

class FullscreenPresentationController;

// Touches that land on the background itself go to the first pass-through view that
// takes them; otherwise the background keeps them for its recognizers.
class FullscreenBackgroundView : public platform::View {
public:
    std::shared_ptr<platform::View> hitTest(platform::Point point) override;
    std::weak_ptr<FullscreenPresentationController> presentationController;
};

class FullscreenPresentationController : public platform::PresentationController {
public:
    static std::shared_ptr<FullscreenPresentationController> create(
        const std::shared_ptr<platform::ViewController>& presented,
        const std::shared_ptr<platform::ViewController>& presenting);

    static constexpr double columnSize = 320;

    bool shouldDismissOnBackgroundInteraction() const { return tap_->isEnabled(); }
    void setShouldDismissOnBackgroundInteraction(bool dismisses);
    // "any", "left", "right", "up" or "down".
    std::string dismissalDirection() const { return direction_; }
    void setDismissalDirection(const std::string& direction);

    // 0 the whole container, 1 the presenting screen's view, 2 the container less a
    // column at the left when a split view (or a screen in one, its sidebar) presents.
    std::int64_t style = 0;
    std::vector<std::shared_ptr<platform::View>> passthroughViews;
    // When set, a view found in a pass-through view that it refuses stays with the
    // background (a screen's buttons over its drawing, say, while only the drawing
    // takes input).
    std::function<bool(const platform::View& hit)> passthroughFilter;

    const std::shared_ptr<FullscreenBackgroundView>& backgroundView() const { return background_; }
    const std::shared_ptr<platform::TapGestureRecognizer>& tapGestureRecognizer() const { return tap_; }
    const std::shared_ptr<platform::SwipeGestureRecognizer>& swipeGestureRecognizer() const { return swipe_; }

    platform::ModalPresentationStyle presentationStyle() const override {
        return platform::ModalPresentationStyle::OverFullScreen;
    }
    bool shouldPresentInFullscreen() const override { return true; }
    bool shouldRemovePresentersView() const override { return false; }
    platform::Rect frameOfPresentedViewInContainerView() const override;
    void containerViewDidLayoutSubviews() override;
    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    void dismissalTransitionDidEnd(bool completed) override;
    void viewWillTransitionToSize(platform::Size size,
                                  const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    void dismiss(platform::GestureRecognizer& recognizer);

private:
    FullscreenPresentationController() = default;
    void initWithPresentedViewController(const std::shared_ptr<platform::ViewController>& presented,
                                         const std::shared_ptr<platform::ViewController>& presenting) override;
    std::shared_ptr<platform::SwipeGestureRecognizer> makeSwipe(unsigned direction);

    std::shared_ptr<FullscreenBackgroundView> background_;
    std::shared_ptr<platform::TapGestureRecognizer> tap_;
    std::shared_ptr<platform::SwipeGestureRecognizer> swipe_;
    std::string direction_ = "right";
};

// Whether a screen is a split view (style 2 leaves the primary column visible), or
// sits in one.
bool isSplitViewController(const platform::ViewController* controller);
bool isInSplitViewController(const platform::ViewController* controller);

}  // namespace lumigra
