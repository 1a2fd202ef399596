/*
 * Keeps one set of panel kinds for the whole program and measures, on each query, those the given
 * registry holds. Nothing is cached, so callers must ask again after panels move, appear or leave.
 * Both queries reduce the same list of frames and give no value when it is empty.
 */
#include "canvas/presenters/CanvasBottomEdgePanels.h"

#include "canvas/presenters/CanvasPresenterRegistry.h"
#include "platform/view/core/MainThread.h"

#include <algorithm>
#include <set>
#include <vector>

namespace lumigra::CanvasBottomEdgePanels {

namespace {

// Main thread only, like the registry itself.
std::set<std::string>& kinds() {
    // Created on first use, so a kind may be registered during static initialization.
    static std::set<std::string> registered;
    return registered;
}

// The frames, in `view`'s coordinates, of the registered panels on screen.
std::vector<platform::Rect> shownFrames(const CanvasPresenterRegistry& registry, const platform::View& view) {
    std::vector<platform::Rect> frames;
    for (const auto& kind : kinds()) {
        auto presenter = registry.presenter(kind);
        auto child = presenter ? presenter->childViewController() : nullptr;
        // Tests for a loaded view first, so that a query never causes a panel to build its view.
        if (!child || !child->isViewLoaded()) continue;
        auto shown = child->view();
        // A panel is registered before its view is added, so one without a superview is skipped.
        if (!shown->superview() || shown->isHidden() || shown->alpha() <= 0.01) continue;
        frames.push_back(shown->convertRectTo(shown->bounds(), &view));
    }
    return frames;
}

}  // namespace

void registerKind(const std::string& kind) {
    platform::assertMainThread("CanvasBottomEdgePanels::registerKind");
    kinds().insert(kind);
}

std::optional<double> top(const CanvasPresenterRegistry& registry, const platform::View& view) {
    std::optional<double> top;
    // y grows downwards, so the smallest is the highest edge: tops at 500 and 420 give 420.
    for (const auto& frame : shownFrames(registry, view)) top = top ? std::min(*top, frame.minY()) : frame.minY();
    return top;
}

std::optional<double> leading(const CanvasPresenterRegistry& registry, const platform::View& view) {
    std::optional<double> leading;
    for (const auto& frame : shownFrames(registry, view))
        leading = leading ? std::min(*leading, frame.minX()) : frame.minX();
    return leading;
}

}  // namespace lumigra::CanvasBottomEdgePanels
