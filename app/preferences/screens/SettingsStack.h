#pragma once

// The settings on a vertical (narrow) display: a stack instead of the tabbed card. The
// info list is the first screen; its General and Stylus rows push their screens on the
// stack, each under a bar with its title and a back button. Opened on a subpanel, the
// subpanel's screen is pushed alone. A screen already in a navigation stack that shows
// its bar pushes onto it; otherwise the stack is presented over the
// whole window with a Done button, Escape going back one screen (closing at the first)
// and Ctrl+W closing it.

#include "platform/view/navigation/NavigationController.h"

#include <memory>
#include <optional>
#include <string>

namespace lumigra {

class SettingsNavigationController : public platform::NavigationController {
public:
    std::string className() const override { return "SettingsNavigationController"; }
    const std::shared_ptr<platform::Button>& doneButton() const { return done_; }
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

protected:
    SettingsNavigationController() = default;
    friend class platform::ViewController;

private:
    std::shared_ptr<platform::Button> done_;
};

struct SettingsStack {
    // The screen for a subpanel ("preferences", "stylus"), or the info list for none
    // (or an unknown one), titled for the bar.
    static std::shared_ptr<platform::ViewController> screenForSubpanel(const std::optional<std::string>& subpanel);
    // Pushes it onto `from`'s navigation stack, else presents a stack of its own; answers
    // the screen shown.
    static std::shared_ptr<platform::ViewController> present(platform::ViewController& from,
                                                             const std::optional<std::string>& subpanel);
    // After a new language: the info screens on top of `navigation` go (to be built again
    // in the new language when next opened); a stack of nothing else closes.
    static void closeInfoScreens(platform::NavigationController& navigation);
    static bool isInfoScreen(const platform::ViewController& screen);
    // The navigation stack `screen` is in, or nullptr.
    static std::shared_ptr<platform::NavigationController> enclosingNavigation(platform::ViewController& screen);
};

}  // namespace lumigra
