#include "platform/view/core/KeyRouting.h"

#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/Window.h"
#include "platform/view/presentation/PresentationController.h"

#include <algorithm>
#include <vector>

namespace lumigra::platform::KeyRouting {

namespace {

// Every screen presented from the tree under `controller`: any screen may present, not
// only the root or the one shown in front.
void collectPresented(const std::shared_ptr<ViewController>& controller,
                      std::vector<std::shared_ptr<ViewController>>& out) {
    if (!controller) return;
    for (const auto& child : controller->childViewControllers()) collectPresented(child, out);
    if (auto presented = controller->presentedViewController()) {
        out.push_back(presented);
        collectPresented(presented, out);
    }
}

// How far in front the presented screen's container sits among the window's subviews;
// -1 when it is not in this window.
long depthInWindow(const ViewController& presented, const Window& window) {
    auto controller = presented.presentationController();
    std::shared_ptr<View> view = controller ? controller->containerView() : nullptr;
    if (!view) view = presented.viewIfLoaded();
    while (view && view->superview().get() != &window) view = view->superview();
    if (!view) return -1;
    const auto& subviews = window.subviews();
    const auto it = std::find(subviews.begin(), subviews.end(), view);
    return it == subviews.end() ? -1 : long(it - subviews.begin());
}

bool leadsTo(const std::shared_ptr<Responder>& from, const ViewController& screen) {
    for (auto r = from; r; r = r->nextResponder())
        if (r.get() == &screen) return true;
    return false;
}

}  // namespace

std::shared_ptr<ViewController> frontPresentedScreen(const Window& window) {
    std::vector<std::shared_ptr<ViewController>> presented;
    collectPresented(window.rootViewController(), presented);
    std::shared_ptr<ViewController> front;
    long frontDepth = -1;
    for (const auto& screen : presented) {
        // A later one in the list sits above an earlier one in the same container.
        const long depth = depthInWindow(*screen, window);
        if (depth >= 0 && depth >= frontDepth) front = screen, frontDepth = depth;
    }
    return front;
}

std::shared_ptr<Responder> startResponder(Window& window) {
    auto first = window.firstResponder();
    if (auto front = frontPresentedScreen(window)) {
        // A responder inside the presented screen (a text field) keeps the keys.
        if (first && leadsTo(first, *front)) return first;
        return front;
    }
    if (first) return first;
    if (auto root = window.rootViewController()) return root;
    return std::static_pointer_cast<Responder>(window.shared_from_this());
}

}  // namespace lumigra::platform::KeyRouting
