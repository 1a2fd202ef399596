/*
 * Decides whether a touch on the canvas may start while panels are open, and closes those panels.
 * The gate runs before a state change and the notification after it; both end in
 * dismissPresentersWithState, which also drops a temporary tool.
 */
#include "canvas/screen/CanvasPresenters.h"

#include "canvas/screen/CanvasViewController.h"
#include "canvas/stickers/StickerBarPresenter.h"

namespace lumigra {

bool CanvasPresenters::canvasStateShouldChange(int32_t, int32_t to) {
    // Read before dismissing, which empties the map. A first stroke thus closes the settings and
    // is refused; the next one passes.
    const bool settingsShown = toolSettingsPresenters.count("panel") || toolSettingsPresenters.count("sliderspopup");
    if (to == 7) {
        dismissPresentersWithState(7);
        return !settingsShown;
    }
    if (to == 8) {
        const bool refuse = settingsShown || zenColorPresenter != nullptr;
        dismissPresentersWithState(8);
        return !refuse;
    }
    return true;
}

void CanvasPresenters::canvasStateDidChange(int32_t, int32_t state) {
    constexpr uint32_t kBusyStates = 0x79B0;  // zoom rectangle, hand drag, drawing, tap, transforms
    // The mask covers states 4, 5, 7, 8 and 11 to 14. The range test comes first because shifting
    // by a negative amount or by 32 or more is undefined.
    if (state >= 0 && state < 32 && ((kBusyStates >> state) & 1u)) return;
    if (CanvasView::isIdle(state)) return;
    dismissPresentersWithState(state);
}

void CanvasPresenters::dismissPresentersWithState(int32_t) {
    zenColorPresenter.reset();
    toolSettingsPresenters.clear();
    auto& tools = screen_.tools();
    if (tools.overrideTool) {
        // Cleared before updateTool, so the update no longer sees the override.
        tools.overrideTool.reset();
        tools.updateTool();
    }
}

void CanvasPresenters::dismissAllPresenters() { dismissPresentersWithState(0); }

}  // namespace lumigra
