#pragma once

// The panels over the canvas, by kind, and how the engine's interaction states close
// them. The state gate refuses a stroke while a tool settings panel ("panel") or pop-up
// ("sliderspopup") is shown, and a tap also while the zen colour panel is; strokes,
// taps and the states that leave the canvas busy close the panels.

#include "canvas/view/CanvasEventHandlers.h"

#include <map>
#include <memory>
#include <string>

namespace lumigra {

class CanvasViewController;
class StickerBarPresenter;

class CanvasPresenters : public CanvasStateHandler {
public:
    explicit CanvasPresenters(CanvasViewController& screen) : screen_(screen) {}

    std::map<std::string, std::shared_ptr<void>> toolSettingsPresenters;
    std::shared_ptr<void> zenColorPresenter;
    std::shared_ptr<StickerBarPresenter> stickerBarPresenter;

    void dismissPresentersWithState(int32_t state);
    void dismissAllPresenters();

    // CanvasStateHandler.
    bool canvasStateShouldChange(int32_t from, int32_t to) override;
    void canvasStateDidChange(int32_t from, int32_t to) override;

private:
    CanvasViewController& screen_;
};

}  // namespace lumigra
