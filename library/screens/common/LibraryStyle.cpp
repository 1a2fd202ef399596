/*
 * Builds the controls the library's screens share and presents small panels over a screen. The
 * factories only configure what they return; the caller places it in its own view and sets its
 * frame.
 */
#include "library/screens/common/LibraryStyle.h"

#include "platform/view/alerts/AlertPresentation.h"
#include "platform/view/controls/Control.h"
#include "ui/foundation/Localization.h"

namespace lumigra::library::style {

std::shared_ptr<platform::Button> toolButton(const std::string& title, std::function<void()> action,
                                             platform::ViewColor tint) {
    auto button = platform::Button::create(platform::ButtonType::System);
    // The title is a localization key as well as the text, so callers pass the untranslated
    // string.
    button->setTitle(localizedValue(title), platform::ControlStateNormal);
    button->setTintColor(tint);
    button->setTitleColor(tint, platform::ControlStateNormal);
    // The action is called without a check, so it must not be empty: calling an empty
    // std::function throws.
    button->addAction([action = std::move(action)](platform::Control&) { action(); }, platform::ControlEventTouchUpInside);
    return button;
}

std::shared_ptr<platform::Label> label(double pointSize, bool bold, platform::ViewColor colour) {
    auto label = platform::View::make<platform::Label>();
    label->setFont(platform::systemFont(pointSize, bold));
    label->setTextColor(colour);
    return label;
}

void presentCentredPanel(platform::ViewController& from, const std::shared_ptr<platform::ViewController>& panel) {
    // One delegate serves every panel and lives until the program ends. It can be shared because
    // it captures nothing: the controller and the presented screen arrive as arguments each time.
    static auto delegate = std::make_shared<platform::FadingTransitioningDelegate>(
        [](platform::AlertPresentationController& controller, const std::shared_ptr<platform::ViewController>& presented) {
            controller.dimmingAlpha = 0.2;
            platform::FadingTransitioningDelegate::dismissOnTapOutside(controller, presented);
        });
    // The delegate and the style must be in place before the presentation starts, since they
    // decide how it is carried out.
    panel->transitioningDelegate = delegate;
    panel->modalPresentationStyle = platform::ModalPresentationStyle::Custom;
    from.presentViewController(panel, true);
}

}  // namespace lumigra::library::style
