/*
 * Places a share sheet under a button, or in the middle of the window, and cancels it on a click
 * outside. The delegate from make keeps the anchor and runs a setup callback that gives the
 * controller its dimming, tap and placement behaviour. Each placement asks the anchor again, so a
 * button that has moved or vanished is noticed, and frame works out the rectangle from its
 * arguments alone.
 */
#include "canvas/screen/ShareSheetPresentation.h"

#include "platform/view/alerts/AlertPresentation.h"
#include "platform/view/share/ActivityViewController.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

std::shared_ptr<platform::TransitioningDelegate> ShareSheetPresentation::make(Anchor anchor) {
    return std::make_shared<platform::FadingTransitioningDelegate>(
        [anchor](platform::AlertPresentationController& controller, const std::shared_ptr<platform::ViewController>& presented) {
            controller.dimmingAlpha = 0.2;
            std::weak_ptr<platform::ActivityViewController> weakSheet =
                std::dynamic_pointer_cast<platform::ActivityViewController>(presented);
            // Does nothing once the sheet is gone or already being dismissed, so a second click
            // cannot cancel twice.
            controller.onTapOutside = [weakSheet] {
                if (auto sheet = weakSheet.lock(); sheet && !sheet->isBeingDismissed()) sheet->cancel();
            };
            controller.placement = [anchor](platform::Size window, platform::Size preferred) {
                std::optional<platform::Rect> button;
                auto shown = anchor ? anchor() : nullptr;
                if (shown && shown->window() && !shown->isHidden() && shown->alpha() > 0)
                    button = shown->convertRectTo(shown->bounds(), nullptr);
                return frame(window, preferred, button);
            };
        });
}

platform::Rect ShareSheetPresentation::frame(platform::Size window, platform::Size preferred,
                                             std::optional<platform::Rect> button) {
    constexpr double kMargin = 8, kGap = 6;
    const double width = std::min(preferred.width, std::max(0.0, window.width - 2 * kMargin));
    if (!button) {
        const double height = std::min(preferred.height, std::max(0.0, window.height - 2 * kMargin));
        return {std::round((window.width - width) / 2), std::round((window.height - height) / 2), width, height};
    }
    // Hanging from the button's bottom edge, centred on it, moved in to stay in the window.
    const double top = button->maxY() + kGap;
    const double height = std::min(preferred.height, std::max(0.0, window.height - top - kMargin));
    // With a 400-wide window, a 300-wide sheet and a button centred at 380, x would be 230 and is
    // pulled back to 92. The inner max keeps the clamp's bounds in order in windows under 16
    // points wide.
    const double x = std::clamp(button->midX() - width / 2, kMargin, std::max(kMargin, window.width - kMargin - width));
    return {std::round(x), std::round(top), width, height};
}

}  // namespace lumigra
