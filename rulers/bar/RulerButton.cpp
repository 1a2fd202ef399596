/*
 * Makes the buttons of the ruler bars in two steps: prepare sets the ruler, colour and padding
 * that stay the same, and setContent sets the title and image, which can be replaced later. The
 * guide button relies on this split to show a new mode without being rebuilt.
 */
#include "rulers/bar/RulerButton.h"

#include "platform/graphics/NamedColors.h"
#include "ui/graphics/AssetImages.h"
#include "ui/views/ToolkitSupport.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

std::shared_ptr<RulerButton> RulerButton::rulerButtonForRuler(std::shared_ptr<Ruler> ruler) {
    // Title and image are copied out before the ruler is moved into the call below; reading them
    // afterwards would find a null pointer.
    const std::string title = ruler ? ruler->title() : "Help";
    const std::optional<std::string> image = ruler ? ruler->image() : std::optional<std::string>("lm20.help");
    return rulerButton(std::move(ruler), title, image);
}

std::shared_ptr<RulerButton> RulerButton::rulerButton(std::shared_ptr<Ruler> ruler, const std::string& title,
                                                      const std::optional<std::string>& image) {
    auto button = platform::View::make<RulerButton>();
    button->prepare(std::move(ruler));
    button->setContent(title, image);
    return button;
}

void RulerButton::prepare(std::shared_ptr<Ruler> ruler) {
    ruler_ = std::move(ruler);
    const auto tint = platform::namedColor("tools.button.normal");
    // The tint is resolved for the light style whatever the display uses, with black when the
    // named colour is missing.
    setTitleColor(tint ? toViewColor(*tint, platform::InterfaceStyle::Light) : platform::ViewColor::black(),
                  platform::ControlStateNormal);
    setContentEdgeInsets({0, kTitlePadding / 2, 0, kTitlePadding / 2});
}

void RulerButton::setContent(const std::string& title, const std::optional<std::string>& image) {
    setTitle(localizedValue(title), platform::ControlStateNormal);
    // Having no image sets an empty one, which also clears an image set earlier.
    setImage(image ? assetImageNamed(*image) : platform::ViewImage{}, platform::ControlStateNormal);
}

}  // namespace lumigra
