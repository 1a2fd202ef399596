/*
 * Looks up the current ruler in the shared tool cases and hands it to the canvas screen. The
 * screen is held weakly, so once it is gone an update does nothing.
 */
#include "rulers/bar/CanvasRulerScreens.h"

#include "app/config/Config.h"
#include "canvas/tools/ToolCase.h"
#include "rulers/model/RulerIdentifiers.h"

namespace lumigra {

void CanvasRulerScreens::updateRuler() {
    auto screen = screen_.lock();
    if (!screen) return;
    const auto& cases = ToolCase::currentToolCases();
    const auto found = cases.find(rulers::kRulerCase);
    // A missing case, or one of another type, ends as null and so leaves the screen without a
    // ruler.
    auto rulerCase = found == cases.end() ? nullptr : std::dynamic_pointer_cast<RulerCase>(found->second);
    screen->rulers().ruler =
        rulerCase && rulerCase->currentRuler ? Ruler::rulerWithIdentifier(*rulerCase->currentRuler) : nullptr;
    screen->rulers().updateRuler();
}

bool CanvasRulerScreens::isVerticalDisplay() const { return Config::isVerticalDisplay(); }

}  // namespace lumigra
