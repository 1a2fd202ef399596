#include "canvas/presenters/CanvasBottomEdgePanels.h"

#include "canvas/presenters/CanvasPresenterRegistry.h"
#include "platform/view/core/MainThread.h"

#include <algorithm>
#include <set>

namespace lumigra::CanvasBottomEdgePanels {

namespace {

// Main thread only, like the registry itself.
std::set<std::string>& kinds() {
    static std::set<std::string> registered;
    return registered;
}

}  // namespace

void registerKind(const std::string& kind) {
    platform::assertMainThread("CanvasBottomEdgePanels::registerKind");
    kinds().insert(kind);
}

std::optional<double> top(const CanvasPresenterRegistry& registry, const platform::View& view) {
    std::optional<double> top;
    for (const auto& kind : kinds()) {
        auto presenter = registry.presenter(kind);
        auto child = presenter ? presenter->childViewController() : nullptr;
        if (!child || !child->isViewLoaded()) continue;
        auto shown = child->view();
        if (!shown->superview() || shown->isHidden() || shown->alpha() <= 0.01) continue;
        const double y = shown->convertRectTo(shown->bounds(), &view).minY();
        top = top ? std::min(*top, y) : y;
    }
    return top;
}

}  // namespace lumigra::CanvasBottomEdgePanels
