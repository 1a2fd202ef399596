#pragma once

// The general settings: the basic sections of the info lists (on the phone-like layout
// only the items meant for it), with the language chooser. Choosing another language
// closes the settings screens, so they are built again in the new language.

#include "app/preferences/screens/PreferencesViewController.h"

#include "platform/foundation/NotificationCenter.h"

#include <functional>

namespace lumigra {

class Icon;

class InfoPreferencesViewController : public PreferencesViewController {
public:
    std::string className() const override { return "InfoPreferencesViewController"; }
    static std::shared_ptr<InfoPreferencesViewController> preferencesViewController();

    // The language panel; the handler of each choice sets the language.
    void presentLanguagePanel();
    // The app icon chooser, centred over the settings.
    void presentIconChooser();
    // How the "app-icon" row names an icon ("Default" for the primary one).
    static std::string iconDisplayName(const std::shared_ptr<Icon>& icon);
    // Whether the app can change its icon (the "app-icon" row shows only then).
    static std::function<bool()>& supportsAlternateIcons();

protected:
    std::vector<Preferences> preferences() override;
    void configureRow(PreferenceRowView& row) override;

private:
    platform::NotificationObserver iconDidChange_;
};

}  // namespace lumigra
