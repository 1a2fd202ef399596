/*
 * Lists the stylus preferences and gives two of their rows a value text and a chooser panel.
 * preferences() picks the rows, leaving one out when a hovering pen is known, and configureRow()
 * attaches the handlers by identifier. A choice in a panel is written to the shared
 * StylusesManager, and then the rows are read again, so the manager holds the state and this
 * screen keeps no copy of it.
 */
#include "app/preferences/screens/StylusPreferencesViewController.h"

#include "app/stylus/Stylus.h"
#include "app/stylus/StylusesManager.h"
#include "platform/view/core/PencilWatch.h"
#include "ui/foundation/Localization.h"
#include "ui/optionpanel/OptionPanelViewController.h"

namespace lumigra {

// Answers a reference to one function shared by all these screens, so a caller can put another in
// its place. The change shows the next time preferences() runs.
std::function<bool()>& StylusPreferencesViewController::featuresHover() {
    static std::function<bool()> hover = [] { return platform::PencilWatch::shared().featuresHover(); };
    return hover;
}

std::shared_ptr<StylusPreferencesViewController> StylusPreferencesViewController::preferencesViewController() {
    auto screen = ViewController::make<StylusPreferencesViewController>();
    screen->title = "Stylus";
    // The observer is stored in the screen itself, so its handler holds the screen weakly and does
    // nothing once the screen is gone.
    std::weak_ptr<StylusPreferencesViewController> weak = screen;
    // The first hovering pen may come while the screen is shown: its row goes at once.
    screen->hoverSeen_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::PencilWatch::kDidRecognizeHoveringPencilNotification, nullptr, [weak](const platform::Notification&) {
            if (auto s = weak.lock()) s->reloadData();
        });
    return screen;
}

std::vector<Preferences> StylusPreferencesViewController::preferences() {
    // The first test asks whether a function is set at all, since calling an empty std::function
    // throws. An empty one counts as no hover.
    const bool hover = featuresHover() && featuresHover()();
    // Only the item test is given. With hover true, "stylus-cursor-pressure" gives !(true &&
    // true), which is false, and is left out; with hover false every item passes.
    return filter(Preferences::stylusPreferences(), nullptr,
                  [hover](const Preference& p) { return !(hover && p.identifier() == "stylus-cursor-pressure"); });
}

std::string StylusPreferencesViewController::stylusDisplayName(const std::string& identifier) {
    // A stylus that matches but has no title is passed over, so the identifier itself is then
    // looked up as the text.
    for (const auto& stylus : Stylus::allStyluses())
        if (stylus->identifier() == identifier && stylus->title()) return localizedValue(*stylus->title());
    return localizedValue(identifier);
}

void StylusPreferencesViewController::configureRow(PreferenceRowView& row) {
    // A preference without an identifier fits neither branch and keeps the base behaviour, as do
    // the other rows.
    const std::string id = row.preference()->identifier().value_or("");
    std::weak_ptr<StylusPreferencesViewController> weak = self<StylusPreferencesViewController>();
    if (id == "stylus-finger-action") {
        // Asks the manager each time it is called and stores nothing, which is why reloadRows() is
        // enough to show a new choice.
        row.valueText = [](const Preference&) { return localizedValue(StylusesManager::sharedManager().currentFingerAction()); };
        row.selectionHandler = [weak] {
            if (auto s = weak.lock()) s->presentFingerActionsPanel();
        };
    } else if (id == "stylus-preferred") {
        row.valueText = [](const Preference&) {
            auto preferred = StylusesManager::sharedManager().preferredStylusIdentifier();
            return preferred ? stylusDisplayName(*preferred) : localizedValue("None");
        };
        row.selectionHandler = [weak] {
            if (auto s = weak.lock()) s->presentPreferredStylusPanel();
        };
    }
}

std::shared_ptr<OptionPanelViewController> StylusPreferencesViewController::presentFingerActionsPanel() {
    auto panel = OptionPanelViewController::optionPanelViewControllerWithTitle("Finger Action");
    std::weak_ptr<StylusPreferencesViewController> weak = self<StylusPreferencesViewController>();
    auto& manager = StylusesManager::sharedManager();
    // Read once, to mark the option that is current as the panel is built; each opening builds a
    // new panel and so reads it again.
    const auto current = manager.currentFingerAction();
    for (const auto& action : StylusesManager::fingerActions())
        panel->addOption(SelectableOption::optionWithTitle(action, std::nullopt, std::nullopt, action == current,
                                                           [weak, action](Option&) {
                                                               // The manager is set before the rows are reloaded,
                                                               // or they would show the old action. The choice is
                                                               // kept even if this screen has gone by then.
                                                               // `action` is captured by value because the handler
                                                               // runs after the loop has ended.
                                                               StylusesManager::sharedManager().setCurrentFingerAction(action);
                                                               if (auto s = weak.lock()) s->reloadRows();
                                                           }));
    presentViewController(panel, true);
    return panel;
}

std::shared_ptr<OptionPanelViewController> StylusPreferencesViewController::presentPreferredStylusPanel() {
    auto panel = OptionPanelViewController::optionPanelViewControllerWithTitle("Preferred stylus");
    std::weak_ptr<StylusPreferencesViewController> weak = self<StylusPreferencesViewController>();
    // May be empty when no stylus is preferred; an empty optional equals no identifier, so no
    // option is marked then.
    const auto current = StylusesManager::sharedManager().preferredStylusIdentifier();
    for (const auto& identifier : StylusesManager::supportedStylusIdentifiers())
        panel->addOption(SelectableOption::optionWithTitle(stylusDisplayName(identifier), std::nullopt, std::nullopt,
                                                           current == identifier, [weak, identifier](Option&) {
                                                               // Stored first for the same reason as the finger
                                                               // action: the row's text comes from the manager when
                                                               // the rows are read again.
                                                               StylusesManager::sharedManager().setPreferredStylusIdentifier(identifier);
                                                               if (auto s = weak.lock()) s->reloadRows();
                                                           }));
    presentViewController(panel, true);
    return panel;
}

}  // namespace lumigra
