#pragma once

// Tool loading and tool colours of the drawing screen: the chosen tool's preset and
// stroke sounds go into the engine's finger and pencil slots on a background queue, and
// the pencil slot's preset gets the current colours once the load is back on the main
// queue. It answers the engine's colour picks and its draw override (a tool that paints
// its strokes itself).

#include "canvas/tools/ToolCase.h"
#include "canvas/view/CanvasEventHandlers.h"
#include "platform/graphics/Color.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

class CanvasViewController;

// The colour mixer's state: two colours (the document's), the side in use and the
// erasing switch. A stand-in until the colour screens land.
struct ColorMixerState {
    double value = 1;  // above 0: colour 1 (black in a new drawing) is in use
    bool erasing = false;
};

class CanvasToolLoader : public CanvasColorPickHandler, public CanvasDrawOverrideHandler {
public:
    explicit CanvasToolLoader(CanvasViewController& screen) : screen_(screen) {}

    std::shared_ptr<ToolCase> toolCase() const;
    // The override tool when one is set, else the current tool of the current case.
    std::shared_ptr<Tool> tool() const;
    // A tool that temporarily replaces the chooser's tool while its settings are shown.
    std::shared_ptr<Tool> overrideTool;
    std::optional<std::string> toolPath() const;
    void selectToolCase(const std::string& identifier);
    void selectTool(const std::shared_ptr<Tool>& tool);
    void updateTool();
    void loadToolInBackground(bool background);
    void willUnloadTool();
    void didLoadTool();
    // Runs once a background tool load has reached the main queue (tests wait on it).
    std::function<void()> toolDidLoadObserver;

    ColorMixerState colorMixer;
    platform::Color currentColor() const;
    // The colour stand-in: sets the colour of the side in use, then the engine's.
    void setCurrentColor(const platform::Color& color);
    void updateColor() { updateColorAndLoadDrawingTool(true); }
    void updateColorAndLoadDrawingTool(bool loadDrawingTool);
    void storeToolColor();
    void loadToolColor();
    void resetToolsColors();

    // Size and opacity of the current tool (0–1, the sliders' range), a stand-in for the
    // tool settings screens: set into the loaded presets of both slots and kept per
    // preset for the session, so a tool comes back with them after a reload. Without a
    // loaded tool nothing changes and the getters answer nothing.
    void setToolSize(double size);
    void setToolOpacity(double opacity);
    std::optional<double> toolSize() const;
    std::optional<double> toolOpacity() const;

    // CanvasColorPickHandler: the picked colour becomes the current one.
    void colorWasPicked(platform::Point location, platform::Color color, bool continuously) override;
    // CanvasDrawOverrideHandler: the current tool's own drawing.
    bool overrideDraw(float x, float y, bool initialization, float* opacity, int32_t* mode) override;

private:
    void applyToolAdjustments();
    CanvasViewController& screen_;
    std::string loadedToolCase_;
    struct ToolAdjustments {
        std::optional<double> size, opacity;
    };
    std::map<std::string, ToolAdjustments> toolAdjustments_;  // by preset path
};

}  // namespace lumigra
