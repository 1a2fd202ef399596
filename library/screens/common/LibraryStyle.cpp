#include "library/screens/common/LibraryStyle.h"

#include "platform/view/controls/Control.h"
#include "ui/foundation/Localization.h"

namespace lumigra::library::style {

std::shared_ptr<platform::Button> toolButton(const std::string& title, std::function<void()> action,
                                             platform::ViewColor tint) {
    auto button = platform::Button::create(platform::ButtonType::System);
    button->setTitle(localizedValue(title), platform::ControlStateNormal);
    button->setTintColor(tint);
    button->setTitleColor(tint, platform::ControlStateNormal);
    button->addAction([action = std::move(action)](platform::Control&) { action(); }, platform::ControlEventTouchUpInside);
    return button;
}

std::shared_ptr<platform::Label> label(double pointSize, bool bold, platform::ViewColor colour) {
    auto label = platform::View::make<platform::Label>();
    label->setFont(platform::systemFont(pointSize, bold));
    label->setTextColor(colour);
    return label;
}

}  // namespace lumigra::library::style
