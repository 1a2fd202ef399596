#pragma once

// Panels that stand on the canvas screen's bottom edge at the trailing side (the colour
// mixer). Panels running down the trailing edge (the layers panel) end above them, and
// bars along the bottom edge (the compact tool bar) end before them, rather than cover
// them, so neither hides the other's controls. A panel module registers its kind once; a
// side panel asks where the shown ones begin.
//
//   CanvasBottomEdgePanels::registerKind(ColourPanelKinds::colorMixer);
//   if (auto top = CanvasBottomEdgePanels::top(screen->presenters(), *view)) bottom = *top - margin;

#include "platform/view/core/View.h"

#include <optional>
#include <string>

namespace lumigra {

class CanvasPresenterRegistry;

namespace CanvasBottomEdgePanels {

void registerKind(const std::string& kind);
// The top, in `view`'s coordinates, of the shown panels of the registered kinds; none
// when none shows (not presented, hidden or faded out).
std::optional<double> top(const CanvasPresenterRegistry& registry, const platform::View& view);
// Their leading edge, likewise.
std::optional<double> leading(const CanvasPresenterRegistry& registry, const platform::View& view);

}  // namespace CanvasBottomEdgePanels

}  // namespace lumigra
