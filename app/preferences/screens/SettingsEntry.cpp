/*
 * Sends each request to open the settings to one of two presenters, asking
 * Config::isVerticalDisplay() on every call, so the choice follows the display as it is at that
 * moment. The entry functions differ in what they ask for: a named subpanel, the general
 * preferences, or the library's own panel. The presentation rule registered at the end stands
 * apart from them and has to be in place before the icon chooser or the credits are presented.
 */
#include "app/preferences/screens/SettingsEntry.h"

#include "app/config/Config.h"
#include "app/icons/IconsViewController.h"
#include "app/info/InfoPanelStack.h"
#include "app/info/InfoTeamViewController.h"
#include "app/preferences/screens/SettingsStack.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/presentation/CenteredPresentationController.h"

namespace lumigra {

void presentSettingsWithSubpanel(platform::ViewController& from, const std::optional<std::string>& subpanel,
                                 std::vector<std::shared_ptr<platform::View>> usableBeside) {
    // An unknown name is dropped here: "colours" becomes nullopt, and either presenter then opens
    // the plain info list.
    const bool known = subpanel && (*subpanel == "preferences" || *subpanel == "stylus");
    if (Config::isVerticalDisplay()) {
        SettingsStack::present(from, known ? subpanel : std::nullopt);
        return;
    }
    InfoPanelStack::present(from, known ? subpanel : std::nullopt, std::move(usableBeside));
}

void presentSettings(platform::ViewController& from, std::vector<std::shared_ptr<platform::View>> usableBeside) {
    if (Config::isVerticalDisplay()) {
        SettingsStack::present(from, std::nullopt);
        return;
    }
    InfoPanelStack::present(from, "preferences", std::move(usableBeside));
}

void presentLibrarySettings(platform::ViewController& sidebar) {
    if (Config::isVerticalDisplay()) {
        SettingsStack::present(sidebar, std::nullopt);
        return;
    }
    InfoPanelStack::presentSettingsPanel(sidebar);
}

void registerSettingsPresentation() {
    ViewControllerUtils::registerPresentationChoice(
        [](const std::shared_ptr<platform::ViewController>& presented,
           const std::shared_ptr<platform::ViewController>& presenting) -> std::shared_ptr<platform::PresentationController> {
            // The casts test the run-time type of the presented screen; for another type the
            // answer is nullptr, so this rule decides nothing about it.
            if (!std::dynamic_pointer_cast<IconsViewController>(presented) &&
                !std::dynamic_pointer_cast<InfoTeamViewController>(presented))
                return nullptr;
            auto controller = CenteredPresentationController::create(presented, presenting);
            controller->setDimmingStyle(2);
            return controller;
        });
}

}  // namespace lumigra
