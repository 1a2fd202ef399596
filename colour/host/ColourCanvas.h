#pragma once

// What the colour panels need of the drawing screen they serve, and nothing of where
// they are shown: the open drawing, the mixer's state the screen paints with, pushing
// that colour into the engine, the composed colour under a point, the layout questions,
// and the presentation requests (colour bars, the editor, the palettes screen, the
// comparison disc, the zen panel, the loupe). The panels call only this; the screen's
// presenter registry answers the requests. `CanvasColourHost` is the implementation
// over the canvas screen; tests use their own.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "ui/screens/ViewControllerUtils.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class Document;
class ColorMixerViewController;
class ColorViewController;
namespace platform {
class View;
class ViewController;
}

class ColourCanvas {
public:
    virtual ~ColourCanvas() = default;

    virtual std::shared_ptr<Document> document() const = 0;
    // The screen's mixer panel, when it has one.
    virtual std::shared_ptr<ColorMixerViewController> colorMixer() const = 0;

    // Pushes the mixer's colour and erasing flag into the engine's tool; with
    // `loadDrawingTool` the drawing tool comes back and keeps the colour as its own.
    virtual void updateColorAndLoadDrawingTool(bool loadDrawingTool) = 0;
    void updateColor() { updateColorAndLoadDrawingTool(true); }
    // The colour the drawing shows (every layer composed over the paper) at a point of
    // the screen's view; nothing without a canvas.
    virtual std::optional<platform::Color> composedColorAt(platform::Point point) = 0;

    virtual bool isVerticalDisplay() const { return false; }
    virtual bool isZenModeEnabled() const { return false; }
    // The canvas's colour button (zen mode) shows this: a colour, or the eraser.
    virtual void showOnColorButton(const std::optional<platform::Color>& color, bool erasing) {
        (void)color;
        (void)erasing;
    }

    // Presentation requests, answered by the screen's presenter registry.
    virtual void presentColorBar(const std::string& colorKey, const std::shared_ptr<platform::View>& sourceView) {
        (void)colorKey;
        (void)sourceView;
    }
    virtual void dismissColorBars(bool animated) { (void)animated; }
    virtual void presentColorEditor(const std::shared_ptr<ColorViewController>& editor) { (void)editor; }
    virtual void presentColorPalettes() {}
    virtual void presentColorComparison(const platform::Color& reference) { (void)reference; }
    virtual void dismissColorComparison(bool animated) { (void)animated; }
    virtual void dismissZenColor(bool animated) { (void)animated; }
    virtual void presentHelpGroup(const std::string& identifier) { (void)identifier; }

    // Help bubbles over the screen, each shown only as often as its counter allows: the
    // first of a stack that may show; one by identifier; the identifier of the bubble on
    // show; taking a bubble away when it is the one on show; switching one off for good.
    virtual bool presentHelpBubbleStack(const std::vector<ViewControllerUtils::HelpBubbleRequest>& stack) {
        (void)stack;
        return false;
    }
    virtual bool presentHelpBubbleIfNeeded(const ViewControllerUtils::HelpBubbleRequest& request) {
        (void)request;
        return false;
    }
    virtual std::optional<std::string> presentedHelpBubbleIdentifier() const { return std::nullopt; }
    virtual void dismissHelpBubble(const std::string& identifier) { (void)identifier; }
    virtual void disableHelpBubble(const std::string& identifier) { (void)identifier; }
};

}  // namespace lumigra
