#pragma once

// The ruler screens' link to a canvas screen: re-applying the current ruler of the
// "rulers" case hands it to the screen's engine (with its touch and point transforms).
// Showing and hiding the bars, overlay and cards is left to the presenters that place
// them over the canvas (they override those operations).

#include "canvas/screen/CanvasViewController.h"
#include "rulers/model/Ruler.h"
#include "rulers/bar/RulerScreens.h"

#include <memory>

namespace lumigra {

class CanvasRulerScreens : public RulerScreens {
public:
    explicit CanvasRulerScreens(std::weak_ptr<CanvasViewController> screen) : screen_(std::move(screen)) {}
    void updateRuler() override;
    bool isVerticalDisplay() const override;

protected:
    std::weak_ptr<CanvasViewController> screen_;
};

}  // namespace lumigra
