#include "app/preferences/screens/SmoothingPreferencesViewController.h"

#include "platform/view/presentation/PresentationController.h"

namespace lumigra {

std::shared_ptr<SmoothingPreferencesViewController> SmoothingPreferencesViewController::preferencesViewController() {
    auto screen = ViewController::make<SmoothingPreferencesViewController>();
    screen->title = "Smoothing";
    // A small panel of fixed size beside the control that opens it.
    screen->preferredContentSize = {320, 288};
    screen->modalPresentationStyle = platform::ModalPresentationStyle::Popover;
    return screen;
}

}  // namespace lumigra
