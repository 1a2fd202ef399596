/*
 * The default presentation keeps weak references to both screens, so it keeps neither alive, and
 * gives the presented view the container's whole bounds.
 */
#include "platform/view/presentation/PresentationController.h"

#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/View.h"

namespace lumigra::platform {

PresentationController::~PresentationController() = default;

void PresentationController::initWithPresentedViewController(const std::shared_ptr<ViewController>& presented,
                                                             const std::shared_ptr<ViewController>& presenting) {
    presented_ = presented;
    presenting_ = presenting;
    // Copied once: a later change to the screen's modalPresentationStyle does not reach style_.
    if (presented) style_ = presented->modalPresentationStyle;
}

std::shared_ptr<View> PresentationController::presentedView() const {
    auto presented = presentedViewController();
    return presented ? presented->view() : nullptr;
}

// Without a container, before it is set or after it is cleared, the frame is a default Rect.
Rect PresentationController::frameOfPresentedViewInContainerView() const {
    return container_ ? container_->bounds() : Rect();
}

}  // namespace lumigra::platform
