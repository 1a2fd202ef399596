#pragma once

// The help bubbles the drawing screen offers on first use: when the screen comes into
// view it shows the first bubble of its stack that may still be shown (each at most as
// often as the help list allows, one per run). Controls the screen does not own (the
// colour mixer's buttons) are named by the panels that make them; a bubble whose control
// is not on screen waits.

#include "ui/screens/ViewControllerUtils.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumigra {

class CanvasViewController;

class CanvasHelpBubbles {
public:
    explicit CanvasHelpBubbles(CanvasViewController& screen) : screen_(screen) {}

    std::vector<ViewControllerUtils::HelpBubbleRequest> helpBubbleStack() const;
    // Shows the first bubble of the stack that may be shown, unless another screen
    // presents this one; true when one was shown.
    bool presentHelpBubbleStack();
    // The control a bubble of the stack points at, for controls of other panels.
    void setSourceView(const std::string& identifier, const std::shared_ptr<platform::View>& view);

    // After a stroke with a pen whose hover cursor is off, once: where to turn it on (from
    // the stylus button). A desktop always shows the cursor, so it never asks there.
    void displayCursorHelpBubbleIfNeeded();

    // The user leaves the canvas: the bubble goes at once and the run-wide bubble flag
    // is cleared, so the next screen may show one.
    void canvasWillClose();

private:
    CanvasViewController& screen_;
    std::map<std::string, std::weak_ptr<platform::View>> sources_;
};

}  // namespace lumigra
