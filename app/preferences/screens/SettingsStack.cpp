/*
 * Shows the settings as screens on a navigation stack. present() makes the screen for a subpanel,
 * then tries three places in order: the stack `from` already sits in, a settings stack `from` has
 * presented, and last a new full-screen SettingsNavigationController, which adds a Done button and
 * its own keys to the base stack. closeInfoScreens() works the other way, taking screens off the
 * top for as long as isInfoScreen() knows their type.
 */
#include "app/preferences/screens/SettingsStack.h"

#include "app/info/InfoStylusViewController.h"
#include "app/info/InfoTeamViewController.h"
#include "app/info/InfoViewController.h"
#include "app/preferences/screens/PreferencesViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/input/KeyInput.h"
#include "ui/foundation/Localization.h"
#include "ui/views/SmallExtensions.h"
#include "ui/screens/ViewControllerUtils.h"

namespace lumigra {

void SettingsNavigationController::viewDidLoad() {
    NavigationController::viewDidLoad();
    done_ = platform::Button::create();
    done_->setTitle(localizedValue("Done"), platform::ControlStateNormal);
    done_->titleLabel()->setFont(platform::systemFont(16, true));
    // This controller holds the button and the button holds the action, so a strong capture would
    // make a cycle that keeps both alive.
    std::weak_ptr<SettingsNavigationController> weak = self<SettingsNavigationController>();
    done_->addAction([weak](platform::Control&) { if (auto s = weak.lock()) ViewControllerUtils::dismiss(*s); },
                     platform::ControlEventTouchUpInside);
    navigationBar()->addSubview(done_);
}

void SettingsNavigationController::viewDidLayoutSubviews() {
    NavigationController::viewDidLayoutSubviews();
    // Read after the base has laid out. On a bar 400 wide the button spans 310 to 390, leaving 10
    // at the edge.
    const auto bar = navigationBar()->bounds();
    done_->setFrame({bar.width() - 90, 0, 80, bar.height()});
}

std::vector<std::shared_ptr<platform::KeyCommand>> SettingsNavigationController::keyCommands() const {
    std::weak_ptr<SettingsNavigationController> weak =
        std::const_pointer_cast<SettingsNavigationController>(self<SettingsNavigationController>());
    // The second entry is replaced by index below, so this list needs at least two entries, and a
    // new order in closeKeyCommands() would put the wrong key out.
    auto commands = ViewControllerUtils::closeKeyCommands(*this);
    // Escape goes back one screen; at the first it closes.
    commands[1] = ResponderUtils::keyCommandWithInput(platform::KeyInputEscape, 0, std::nullopt, [weak](platform::KeyCommand&) {
        auto s = weak.lock();
        if (!s) return;
        if (s->viewControllers().size() > 1) s->popViewControllerAnimated(true);
        else ViewControllerUtils::dismiss(*s);
    });
    for (auto& command : NavigationController::keyCommands()) commands.push_back(command);
    return commands;
}

std::shared_ptr<platform::ViewController> SettingsStack::screenForSubpanel(const std::optional<std::string>& subpanel) {
    // A lookup that gives nullptr ends at the info list just as no subpanel does, so `*subpanel`
    // below is read only when there is one.
    auto screen = subpanel ? InfoViewController::subpanelViewControllerWithIdentifier(*subpanel) : nullptr;
    if (!screen) {
        screen = InfoViewController::infoViewController();
        screen->title = localizedValue("Settings");
    } else {
        // The stylus page's cards say what it is; its bar stays untitled.
        screen->title = *subpanel == "preferences" ? localizedValue("Preferences") : std::string();
    }
    return screen;
}

std::shared_ptr<platform::ViewController> SettingsStack::present(platform::ViewController& from,
                                                                 const std::optional<std::string>& subpanel) {
    auto screen = screenForSubpanel(subpanel);
    // A stack without its bar (the library's under the canvas) would leave no way back.
    if (auto navigation = enclosingNavigation(from); navigation && !navigation->isNavigationBarHidden()) {
        navigation->pushViewController(screen, true);
        return screen;
    }
    // One settings stack at a time.
    if (auto shown = std::dynamic_pointer_cast<SettingsNavigationController>(from.presentedViewController())) {
        shown->pushViewController(screen, true);
        return screen;
    }
    auto stack = platform::ViewController::make<SettingsNavigationController>();
    stack->setViewControllers({screen});
    stack->modalPresentationStyle = platform::ModalPresentationStyle::FullScreen;
    from.presentViewController(stack, true);
    return screen;
}

// The walk starts at the parent, so a `screen` that is itself a navigation controller does not
// count. The nearest stack wins; present() looks no further out when that one hides its bar.
std::shared_ptr<platform::NavigationController> SettingsStack::enclosingNavigation(platform::ViewController& screen) {
    for (auto parent = screen.parentViewController(); parent; parent = parent->parentViewController())
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(parent)) return navigation;
    return nullptr;
}

bool SettingsStack::isInfoScreen(const platform::ViewController& screen) {
    return dynamic_cast<const InfoViewController*>(&screen) || dynamic_cast<const PreferencesViewController*>(&screen) ||
           dynamic_cast<const InfoStylusViewController*>(&screen) || dynamic_cast<const InfoTeamViewController*>(&screen);
}

void SettingsStack::closeInfoScreens(platform::NavigationController& navigation) {
    // Works on a copy that is set back once. With a canvas, the info list and the preferences, the
    // last two go; an info screen beneath some other kind of screen stays, since the loop stops at
    // the first that does not match.
    auto screens = navigation.viewControllers();
    while (!screens.empty() && isInfoScreen(*screens.back())) screens.pop_back();
    // A settings stack made up of info screens alone would have nothing left to show, so it is
    // dismissed with its screens still in place.
    if (screens.empty() && dynamic_cast<SettingsNavigationController*>(&navigation)) {
        ViewControllerUtils::dismiss(navigation);
        return;
    }
    navigation.setViewControllers(std::move(screens), true);
}

}  // namespace lumigra
