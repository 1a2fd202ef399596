#pragma once

// A plain button that stands for one tool: its tool's image, and the colours of its two
// looks. Selected (1), it shows the tool's selected image in the selected colours and
// no other image when pressed; normal (0), the normal image, the selected one while
// pressed, in the normal colours. Any other state is stored and changes nothing shown.

#include "canvas/tools/ToolCase.h"
#include "platform/view/controls/Button.h"

#include <memory>

namespace lumigra {

class ToolButton : public platform::Button {
public:
    static std::shared_ptr<ToolButton> create(const std::shared_ptr<BasicTool>& tool);

    const std::shared_ptr<BasicTool>& tool() const { return tool_; }
    int buttonState() const { return buttonState_; }
    void setButtonState(int state);

    platform::ViewColor selectedBackgroundColor = platform::ViewColor::rgb(226, 238, 255);
    platform::ViewColor normalBackgroundColor = platform::ViewColor::gray(1.0);
    platform::ViewColor selectedTintColor = platform::ViewColor::rgb(0, 122, 255);
    platform::ViewColor normalTintColor = platform::ViewColor::gray(0.15);

protected:
    ToolButton() : platform::Button(platform::ButtonType::Custom) {}
    friend class platform::View;

private:
    std::shared_ptr<BasicTool> tool_;
    int buttonState_ = 0;
};

}  // namespace lumigra
