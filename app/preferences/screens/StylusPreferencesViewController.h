#pragma once

// The stylus settings ("Preferences~stylus"); the cursor pressure row goes when the
// pen can hover (the cursor then follows the hover, not the pressure).

#include "app/preferences/screens/PreferencesViewController.h"

#include <functional>

namespace lumigra {

class StylusPreferencesViewController : public PreferencesViewController {
public:
    std::string className() const override { return "StylusPreferencesViewController"; }
    static std::shared_ptr<StylusPreferencesViewController> preferencesViewController();
    static std::function<bool()>& featuresHover();

protected:
    std::vector<Preferences> preferences() override;
};

}  // namespace lumigra
