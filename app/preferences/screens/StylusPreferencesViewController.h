#pragma once

// The stylus settings ("Preferences~stylus"): the finger action and the preferred
// stylus are chosen in option panels, through the stylus manager that owns them (it
// tells the canvas). The cursor pressure row goes once a pen has hovered: the cursor
// then follows the hover, not the pressure.

#include "app/preferences/screens/PreferencesViewController.h"
#include "platform/foundation/NotificationCenter.h"

#include <functional>

namespace lumigra {

class OptionPanelViewController;

class StylusPreferencesViewController : public PreferencesViewController {
public:
    std::string className() const override { return "StylusPreferencesViewController"; }
    static std::shared_ptr<StylusPreferencesViewController> preferencesViewController();
    // Whether a hovering pen has been seen; the pen watch by default.
    static std::function<bool()>& featuresHover();

    // The option panels the two choice rows open; each returns the panel it presented.
    std::shared_ptr<OptionPanelViewController> presentFingerActionsPanel();
    std::shared_ptr<OptionPanelViewController> presentPreferredStylusPanel();
    // How the preferred stylus row names a stylus: its title in the stylus list.
    static std::string stylusDisplayName(const std::string& identifier);

protected:
    std::vector<Preferences> preferences() override;
    void configureRow(PreferenceRowView& row) override;

private:
    platform::NotificationObserver hoverSeen_;
};

}  // namespace lumigra
