#pragma once

// The fill tools on the drawing screen. `installFillPanels` runs once at launch (after
// installToolPanels): it hooks the tool loading (a loaded pattern gets its grains and
// stored settings; the text overlay follows a tool change), the sticker bar's "Make
// pattern", and the key Ctrl+F that opens the fill panel. `presentFillPanel` is the one
// entry point of the panel, for the tool bar's fill case and the key.

#include <memory>
#include <optional>
#include <string>

namespace lumigra::platform {
class View;
}

namespace lumigra {

class CanvasViewController;
class FillToolPanelViewController;

void installFillPanels();
// Shows the fill panel over the canvas on the given fill case ("pattern", "text",
// "shape"; by default the case the "fill" entry points at). A panel already shown stays.
void presentFillPanel(const std::shared_ptr<CanvasViewController>& screen,
                      const std::shared_ptr<platform::View>& sourceView = nullptr,
                      const std::optional<std::string>& fillCase = std::nullopt);
std::shared_ptr<FillToolPanelViewController> presentedFillPanel(const CanvasViewController& screen);

}  // namespace lumigra
