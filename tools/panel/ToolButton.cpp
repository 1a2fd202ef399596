/*
 * Keeps a button's images and colours matched to its tool. create() sets the tool before asking
 * for state 0, because setButtonState() takes the image names from it and stops without one. The
 * colour fields are read only there, so a new colour shows after the next call with 0 or 1.
 */
#include "tools/panel/ToolButton.h"

#include "ui/graphics/AssetImages.h"

namespace lumigra {

using namespace platform;

std::shared_ptr<ToolButton> ToolButton::create(const std::shared_ptr<BasicTool>& tool) {
    auto button = View::make<ToolButton>();
    button->tool_ = tool;
    button->setButtonState(0);
    return button;
}

void ToolButton::setButtonState(int state) {
    buttonState_ = state;
    if (!tool_ || (state != 0 && state != 1)) return;
    const ViewImage normal = assetImageNamed(tool_->normalImageName());
    const ViewImage selected = assetImageNamed(tool_->selectedImageName());
    if (state == 1) {
        setImage(selected, ControlStateNormal);
        // Clears the pressed image that state 0 had set.
        setImage({}, ControlStateHighlighted);
        setBackgroundColor(selectedBackgroundColor);
        setTintColor(selectedTintColor);
    } else {
        setImage(normal, ControlStateNormal);
        setImage(selected, ControlStateHighlighted);
        setBackgroundColor(normalBackgroundColor);
        setTintColor(normalTintColor);
    }
}

}  // namespace lumigra
