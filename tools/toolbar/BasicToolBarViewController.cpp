/*
 * Offers the validate option only while the canvas is wet; validating dries the canvas and
 * refreshes the buttons.
 */
#include "tools/toolbar/BasicToolBarViewController.h"

#include "canvas/screen/CanvasChrome.h"
#include "canvas/screen/CanvasEditor.h"
#include "canvas/screen/CanvasViewController.h"
#include "canvas/view/CanvasView.h"

namespace lumigra {

void BasicToolBarViewController::updateButtons() {
    auto screen = canvasViewController();
    // Without a screen or a canvas this is false, leaving the settings option alone.
    const bool wet = screen && screen->canvasView()->canvas() && screen->canvasView()->isWet();
    setOptions(wet ? kValidateOption | kSettingsOption : kSettingsOption);
}

void BasicToolBarViewController::validate() {
    if (auto screen = canvasViewController()) {
        screen->editing().dryCanvasIfNeeded();
        screen->chrome().updateDryButton();
    }
    updateButtons();
}

void BasicToolBarViewController::canvasStateDidChange(EngineCanvas*, int32_t state) {
    // Other states leave the options as they were.
    if (CanvasView::isIdle(state)) updateButtons();
}

}  // namespace lumigra
