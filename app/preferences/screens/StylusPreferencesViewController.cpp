#include "app/preferences/screens/StylusPreferencesViewController.h"

namespace lumigra {

std::function<bool()>& StylusPreferencesViewController::featuresHover() {
    static std::function<bool()> hover = [] { return false; };
    return hover;
}

std::shared_ptr<StylusPreferencesViewController> StylusPreferencesViewController::preferencesViewController() {
    auto screen = ViewController::make<StylusPreferencesViewController>();
    screen->title = "Stylus";
    return screen;
}

std::vector<Preferences> StylusPreferencesViewController::preferences() {
    const bool hover = featuresHover() && featuresHover()();
    return filter(Preferences::stylusPreferences(), nullptr,
                  [hover](const Preference& p) { return !(hover && p.identifier() == "stylus-cursor-pressure"); });
}

}  // namespace lumigra
