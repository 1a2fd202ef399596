#include "app/info/PanelCloseButton.h"

#include "platform/view/controls/Label.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/stack/StackViewController.h"
#include "ui/views/SmallExtensions.h"

namespace lumigra {

std::shared_ptr<platform::Button> PanelCloseButton::make(std::function<void()> close) {
    auto button = platform::Button::create();
    button->setTitle(localizedValue("Close"), platform::ControlStateNormal);
    button->titleLabel()->setFont(platform::systemFont(16, true));
    button->setHidden(true);
    button->addAction([close = std::move(close)](platform::Control&) { close(); }, platform::ControlEventTouchUpInside);
    return button;
}

double PanelCloseButton::layout(platform::Button& button, const platform::ViewController& screen) {
    // Only a panel of its own: a screen inside another panel (the stylus settings under
    // the stylus page's cards) leaves closing to that panel.
    const bool panel = std::dynamic_pointer_cast<StackViewController>(screen.parentViewController()) != nullptr;
    button.setHidden(!panel);
    auto view = screen.viewIfLoaded();
    if (!panel || !view) return 0;
    const auto size = view->bounds().size;
    button.setFrame({size.width - 96, 6, 84, kBarHeight - 12});
    return kBarHeight;
}

}  // namespace lumigra
