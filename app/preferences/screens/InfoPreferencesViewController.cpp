/*
 * Supplies the general settings screen: it picks the sections and items to show and gives the
 * language, icloud-sync and app-icon rows their own texts, picture and actions. The base screen
 * asks preferences() for the list and calls configureRow() while it builds a row; the hooks set
 * there run later, when the row is refreshed, switched or tapped. A language choice sets a flag
 * shared with the panel's dismissal handler, which then closes the settings or rebuilds the rows.
 */
#include "app/preferences/screens/SettingsStack.h"
#include "app/preferences/screens/InfoPreferencesViewController.h"

#include "app/config/Config.h"
#include "app/icons/Icon.h"
#include "app/icons/IconsViewController.h"
#include "app/language/LocalizationManager.h"
#include "app/preferences/screens/ContainerPresentation.h"
#include "app/services/ServiceBridge.h"
#include "platform/foundation/DispatchQueue.h"
#include "ui/optionpanel/OptionPanelViewController.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/stack/StackViewController.h"

#include <cctype>

namespace lumigra {

using platform::Value;

// Returns a reference to one static function, so assigning to the result replaces the check for
// the whole process. A screen that has already cached its list shows the effect after
// reloadData().
std::function<bool()>& InfoPreferencesViewController::supportsAlternateIcons() {
    static std::function<bool()> supports = [] {
        // An icon service without this hook counts as not supporting other icons.
        const auto& service = Icon::service();
        return service.supportsAlternateIcons && service.supportsAlternateIcons();
    };
    return supports;
}

std::shared_ptr<InfoPreferencesViewController> InfoPreferencesViewController::preferencesViewController() {
    auto screen = ViewController::make<InfoPreferencesViewController>();
    screen->title = "Preferences";
    // The screen owns the observer, so a strong capture here would keep the screen alive for good.
    std::weak_ptr<InfoPreferencesViewController> weak = screen;
    // The "app-icon" row shows the current icon, whoever changed it.
    screen->iconDidChange_ = platform::NotificationCenter::defaultCenter().addObserver(
        Icon::kDidChangeNotification, nullptr, [weak](const platform::Notification&) {
            if (auto s = weak.lock()) s->reloadRows();
        });
    return screen;
}

// A missing icon and an icon without a name both read "Original". Otherwise the first byte is
// upper-cased before the lookup, so "dark" is looked up as "Dark".
std::string InfoPreferencesViewController::iconDisplayName(const std::shared_ptr<Icon>& icon) {
    if (!icon || !icon->iconName) return localizedValue("Original");
    std::string name = *icon->iconName;
    // toupper is undefined for negative values other than EOF, and char may be signed, hence the
    // cast.
    if (!name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return localizedValue(name);
}

void InfoPreferencesViewController::presentIconChooser() {
    auto chooser = IconsViewController::iconsViewController();
    ViewControllerUtils::useDefaultPresentation(*chooser);
    presentOverContainer(*this, chooser);
}

std::vector<Preferences> InfoPreferencesViewController::preferences() {
    const bool vertical = Config::isVerticalDisplay();
    // The first test is for an assigned empty function, which would throw when called.
    const bool icons = supportsAlternateIcons() && supportsAlternateIcons()();
    // On a vertical display both the section and the item must be marked for the phone; otherwise
    // the basic flag of the section decides, and app-icon also needs icon support.
    return filter(
        Preferences::infoPreferences(),
        [vertical](const Preferences& s) { return s.isBasic && (!vertical || s.isIPhone); },
        [vertical, icons](const Preference& p) {
            if (vertical && !p.isIPhone()) return false;
            return icons || p.identifier() != "app-icon";
        });
}

// Runs before buildRows() prepares the row a second time, so the value hooks set here already
// count in what the row first shows.
void InfoPreferencesViewController::configureRow(PreferenceRowView& row) {
    const std::string id = row.preference()->identifier().value_or("");
    std::weak_ptr<InfoPreferencesViewController> weak = self<InfoPreferencesViewController>();
    if (id == "language") row.valueText = [](const Preference&) { return LocalizationManager::languageShortDisplayName(); };
    if (id == "icloud-sync") {
        // Syncing moves the library: the cloud entry asks, then moves it under its own screen.
        std::weak_ptr<PreferenceRowView> weakRow = row.self<PreferenceRowView>();
        // Returning false makes the row put its switch back to the stored value, so the switch
        // does not run ahead of the cloud screen. The preference itself is not written here.
        row.switchWillChange = [weak, weakRow](bool) {
            auto s = weak.lock();
            if (s) ViewControllerUtils::presentCloudSettingsWithSourceView(*s, weakRow.lock());
            return false;
        };
    }
    if (id == "app-icon") {
        row.valueText = [](const Preference&) { return iconDisplayName(Icon::currentIcon()); };
        row.valueImage = [](const Preference&) {
            auto icon = Icon::currentIcon();
            // The generated 64-pixel picture at 36 points.
            const QImage picture = icon ? icon->image(64) : QImage();
            // The second field is pixels per point: a picture 64 pixels wide gives 64 / 36, about
            // 1.78, and so measures 36 points.
            return picture.isNull() ? platform::ViewImage{} : platform::ViewImage{picture, picture.width() / 36.0};
        };
    }
    // Switch and slider rows act through their control, so the tap handler below is for option
    // rows.
    if (row.kind() != PreferenceRowView::Kind::Options) return;
    row.selectionHandler = [weak, id] {
        auto s = weak.lock();
        if (!s) return;
        ServiceBridge::sendEventWithName("ce_setting_option_tapped", platform::Dictionary{{"cp_name", Value(id)}});
        if (id == "language") s->presentLanguagePanel();
        if (id == "app-icon") s->presentIconChooser();
    };
}

void InfoPreferencesViewController::presentLanguagePanel() {
    auto panel = OptionPanelViewController::optionPanelViewControllerWithTitle("Change language");
    // Shared by the option handlers and the dismissal handler, which outlive this call.
    auto changed = std::make_shared<bool>(false);
    std::weak_ptr<InfoPreferencesViewController> weak = self<InfoPreferencesViewController>();
    const auto current = LocalizationManager::language();
    for (const auto& code : LocalizationManager::languages()) {
        const auto& names = LocalizationManager::languageDisplayNames();
        // A language without a display name is listed under its code.
        auto name = names.count(code) ? names.at(code) : code;
        panel->addOption(SelectableOption::optionWithTitle(name, std::nullopt, std::nullopt, code == current,
                                                           [weak, code, changed](Option&) {
                                                               auto s = weak.lock();
                                                               if (!s) return;
                                                               // Picking the language already in use leaves the
                                                               // flag alone. Once set, the flag stays set even if
                                                               // the user then goes back to the first language.
                                                               if (LocalizationManager::language() != code) {
                                                                   LocalizationManager::setLanguage(code);
                                                                   *changed = true;
                                                               }
                                                               // This refreshes the texts inside the rows, but
                                                               // section titles and comments are set in
                                                               // buildRows(), so a changed language still needs the
                                                               // closing or reloading done on dismissal.
                                                               s->reloadRows();
                                                           }));
    }
    panel->dismissalHandler = [weak, changed](OptionPanelViewController&) {
        auto s = weak.lock();
        if (!s || !*changed) return;
        // In a panel stack the whole stack closes, to be built again in the new language
        // when next opened; from the main queue, once the panel has gone (while the stack
        // still presents it, a dismissal would be the panel's).
        if (auto stack = stackViewController(*s)) {
            // The stack may be gone by the time the queued block runs, so the block does not keep
            // it alive.
            std::weak_ptr<StackViewController> weakStack = stack;
            platform::DispatchQueue::main()->async([weakStack] {
                if (auto stack = weakStack.lock()) ViewControllerUtils::dismiss(*stack);
            });
        } else if (auto navigation = SettingsStack::enclosingNavigation(*s)) {
            // In a navigation stack the info screens close, likewise.
            SettingsStack::closeInfoScreens(*navigation);
        } else {
            // Shown on its own, it builds its rows again in the new language.
            s->reloadData();
        }
    };
    presentViewController(panel, true);
}

}  // namespace lumigra
