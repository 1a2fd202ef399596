#include "app/preferences/screens/SmoothingPreferencesViewController.h"

namespace lumigra {

std::shared_ptr<SmoothingPreferencesViewController> SmoothingPreferencesViewController::preferencesViewController() {
    auto screen = ViewController::make<SmoothingPreferencesViewController>();
    screen->title = "Smoothing";
    screen->preferredContentSize = {375, 300};
    return screen;
}

}  // namespace lumigra
