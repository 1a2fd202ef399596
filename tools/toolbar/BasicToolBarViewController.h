#pragma once

// The compact tool bar of the painting cases: the tools and settings buttons, and while
// the paint on the canvas is wet the dry button, which dries it (a wet canvas is seen at
// its idle states, for instance after a watercolour stroke).

#include "tools/toolbar/CompactToolBarViewController.h"

namespace lumigra {

class BasicToolBarViewController : public CompactToolBarViewController {
public:
    std::string className() const override { return "BasicToolBarViewController"; }
    std::string toolButtonImage() const override { return "lm.iphone.tips"; }
    std::string validateButtonImage() const override { return "button.dry"; }
    // Dries the canvas.
    void validate() override;
    void canvasStateDidChange(EngineCanvas* canvas, int32_t state) override;

protected:
    BasicToolBarViewController() = default;
    friend class platform::ViewController;
    // Validate (dry) and settings while the canvas is wet, else settings; a canvas not
    // made yet is dry.
    void updateButtons() override;
};

}  // namespace lumigra
