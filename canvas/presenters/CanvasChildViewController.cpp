/*
 * Finds the canvas screen by climbing from a panel through the panels that contain or present it.
 * The nearest links are tried first, and the parent comes before the presenter at each step.
 */
#include "canvas/presenters/CanvasChildViewController.h"

#include "canvas/screen/CanvasViewController.h"
#include "platform/view/navigation/NavigationController.h"

namespace lumigra {

std::shared_ptr<CanvasViewController> CanvasChildViewController::canvasViewController() const {
    auto parent = parentViewController();
    auto presenting = presentingViewController();
    if (auto screen = std::dynamic_pointer_cast<CanvasViewController>(parent)) return screen;
    if (auto screen = std::dynamic_pointer_cast<CanvasViewController>(presenting)) return screen;
    // A panel inside another panel takes that one's answer, even when it is none.
    if (auto child = std::dynamic_pointer_cast<CanvasChildViewController>(parent)) return child->canvasViewController();
    if (auto child = std::dynamic_pointer_cast<CanvasChildViewController>(presenting))
        return child->canvasViewController();
    if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(presenting))
        return std::dynamic_pointer_cast<CanvasViewController>(navigation->topViewController());
    return nullptr;
}

}  // namespace lumigra
