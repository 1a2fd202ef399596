/*
 * Hands the smoothing sections to the base screen, which builds and lays out the rows from them.
 */
#pragma once

// The line-smoothing settings ("Preferences~smoothing"), a small fixed-size panel.

#include "app/preferences/screens/PreferencesViewController.h"

namespace lumigra {

class SmoothingPreferencesViewController : public PreferencesViewController {
public:
    std::string className() const override { return "SmoothingPreferencesViewController"; }
    static std::shared_ptr<SmoothingPreferencesViewController> preferencesViewController();

protected:
    std::vector<Preferences> preferences() override { return Preferences::smoothingPreferences(); }
    // The base leaves 16 on each side, which would cut the panel's 320 to 288 for the rows.
    double rowSideInset() const override { return 0; }
};

}  // namespace lumigra
