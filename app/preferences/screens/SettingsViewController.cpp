/*
 * Shows one settings screen at a time beneath a bar with a title, a close button and tabs. The tab
 * control, the info list's rows, a change of language and outside callers all go through
 * showTab(), which takes out the old child, makes a new one and writes the bar's texts again.
 * Children are not kept, so coming back to a tab starts with a fresh one. showTab() uses the
 * controls loadView() makes; until the view loads, the wanted tab waits in initialTab_. The free
 * functions choose between this screen, the side panels and the vertical stack.
 */
#include "app/preferences/screens/SettingsViewController.h"

#include "app/config/Config.h"
#include "app/icons/IconsViewController.h"
#include "app/info/InfoPanelStack.h"
#include "app/info/InfoStylusViewController.h"
#include "app/info/InfoTeamViewController.h"
#include "app/info/InfoViewController.h"
#include "app/preferences/screens/InfoPreferencesViewController.h"
#include "app/preferences/screens/SettingsStack.h"
#include "app/preferences/screens/SmoothingPreferencesViewController.h"
#include "app/preferences/screens/StylusPreferencesViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/SimpleControls.h"
#include "platform/view/input/KeyInput.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/presentation/CenteredPresentationController.h"
#include "ui/views/SmallExtensions.h"

namespace lumigra {

using platform::ViewColor;

namespace {
// The tabs end at 54 + 32 = 86, so the child starts 10 below them.
constexpr double kSettingsBarHeight = 96;
}

std::shared_ptr<SettingsViewController> SettingsViewController::settingsViewController() {
    auto screen = ViewController::make<SettingsViewController>();
    screen->preferredContentSize = {720, 640};
    return screen;
}

std::shared_ptr<platform::ViewController> makeSettingsScreen() { return SettingsViewController::settingsViewController(); }

std::optional<SettingsViewController::Tab> SettingsViewController::tabForSubpanel(const std::string& subpanel) {
    if (subpanel == "preferences") return General;
    if (subpanel == "stylus") return Stylus;
    return std::nullopt;
}

void presentSettings(platform::ViewController& from, std::optional<SettingsViewController::Tab> tab) {
    if (Config::isVerticalDisplay()) {
        // Stays empty for Smoothing, for Info and for no tab at all; the stack then opens on the
        // info list.
        std::optional<std::string> subpanel;
        if (tab == SettingsViewController::Stylus) subpanel = "stylus";
        else if (tab == SettingsViewController::General) subpanel = "preferences";
        SettingsStack::present(from, subpanel);
        return;
    }
    // A settings screen already up stays the one, on the tab asked for.
    if (auto shown = std::dynamic_pointer_cast<SettingsViewController>(from.presentedViewController())) {
        // showTab() makes a new child even for the tab already shown, so this check is what leaves
        // the current child and its state alone.
        if (tab && shown->currentTab() != *tab) shown->showTab(*tab);
        return;
    }
    auto screen = SettingsViewController::settingsViewController();
    // Has to come before the screen is presented: viewDidLoad() reads the initial tab once, and a
    // later call changes nothing.
    if (tab) screen->setInitialTab(*tab);
    ViewControllerUtils::useDefaultPresentation(*screen);
    ViewControllerUtils::presentViewController(from, screen, true, {});
}

void presentSettingsWithSubpanel(platform::ViewController& from, const std::optional<std::string>& subpanel) {
    // The tab doubles as the test for a known name: "smoothing" maps to no tab here, so the info
    // list opens without a subpanel.
    const auto tab = subpanel ? SettingsViewController::tabForSubpanel(*subpanel) : std::nullopt;
    if (Config::isVerticalDisplay()) {
        SettingsStack::present(from, tab ? subpanel : std::nullopt);
        return;
    }
    // Settings already up switch to the subpanel's tab.
    if (auto shown = std::dynamic_pointer_cast<SettingsViewController>(from.presentedViewController())) {
        // With no tab for the name, the settings stay on the tab they have.
        if (tab && shown->currentTab() != *tab) shown->showTab(*tab);
        return;
    }
    InfoPanelStack::present(from, tab ? subpanel : std::nullopt);
}

void SettingsViewController::registerPresentation() {
    ViewControllerUtils::registerPresentationChoice(
        [](const std::shared_ptr<ViewController>& presented,
           const std::shared_ptr<ViewController>& presenting) -> std::shared_ptr<platform::PresentationController> {
            // A screen of another type gets nullptr, so this rule leaves its presentation alone.
            if (!std::dynamic_pointer_cast<SettingsViewController>(presented) &&
                !std::dynamic_pointer_cast<IconsViewController>(presented) &&
                !std::dynamic_pointer_cast<InfoTeamViewController>(presented))
                return nullptr;
            auto controller = CenteredPresentationController::create(presented, presenting);
            controller->setDimmingStyle(2);
            return controller;
        });
}

void SettingsViewController::loadView() {
    auto root = platform::View::make<platform::View>();
    root->setBackgroundColor(ViewColor::rgb(242, 242, 247));
    root->layer()->setCornerRadius(14);
    root->setClipsToBounds(true);
    title_ = platform::View::make<platform::Label>();
    title_->setFont(platform::systemFont(22, true));
    title_->textAlignment = platform::TextAlignment::Center;
    close_ = platform::Button::create();
    close_->titleLabel()->setFont(platform::systemFont(16, true));
    tabs_ = platform::View::make<platform::SegmentedControl>();
    root->addSubview(title_);
    root->addSubview(close_);
    root->addSubview(tabs_);
    setView(root);
}

void SettingsViewController::viewDidLoad() {
    // Weak, because this screen holds the controls and they hold the actions; a strong capture
    // would keep the screen alive after it closes.
    std::weak_ptr<SettingsViewController> weak = self<SettingsViewController>();
    close_->addAction([weak](platform::Control&) { if (auto s = weak.lock()) ViewControllerUtils::dismiss(*s); },
                      platform::ControlEventTouchUpInside);
    tabs_->addAction([weak](platform::Control& c) {
        // The segment's index is taken as the tab, so the order of the segments in rebuildTexts()
        // has to match the Tab values 0 to 3.
        if (auto s = weak.lock()) s->showTab(static_cast<platform::SegmentedControl&>(c).selectedSegmentIndex());
    }, platform::ControlEventValueChanged);
    showTab(initialTab_);
}

void SettingsViewController::rebuildTexts() {
    title_->setText(localizedValue("Settings"));
    close_->setTitle(localizedValue("Done"), platform::ControlStateNormal);
    tabs_->setSegments({localizedValue("General"), localizedValue("Stylus"), localizedValue("Smoothing"), localizedValue("Info")});
    // showTab() sets tab_ before it calls rebuildTexts(), so the bar marks the new tab and not the
    // one being left.
    tabs_->setSelectedSegmentIndex(tab_);
}

void SettingsViewController::showTab(int tab) {
    // The old child is told first, then its view goes, then its link to this screen is cut. On the
    // first call there is no child and nothing to undo.
    if (child_) {
        child_->willMoveToParentViewController(nullptr);
        child_->view()->removeFromSuperview();
        child_->removeFromParentViewController();
    }
    tab_ = tab;
    std::shared_ptr<platform::ViewController> child;
    std::weak_ptr<SettingsViewController> weakSelf = self<SettingsViewController>();
    if (tab == Stylus) child = InfoStylusViewController::stylusViewController();
    else if (tab == Smoothing) child = SmoothingPreferencesViewController::preferencesViewController();
    else if (tab == Info) {
        auto info = InfoViewController::infoViewController();
        // The tabs are this window's subpanels.
        info->subpanelPresenter = [weakSelf](const std::string& subpanel) {
            auto s = weakSelf.lock();
            // False means the request was not handled here: the settings are gone, or the name is
            // not one of the two that have a tab.
            if (!s || (subpanel != "preferences" && subpanel != "stylus")) return false;
            s->showTab(subpanel == "stylus" ? Stylus : General);
            return true;
        };
        child = info;
    } else {
        auto info = InfoPreferencesViewController::preferencesViewController();
        std::weak_ptr<SettingsViewController> weak = self<SettingsViewController>();
        // A new language: every text of the settings is built again in it.
        info->languageDidChange = [weak](InfoPreferencesViewController&) {
            // Asking for the current tab again is deliberate: it replaces the child and runs
            // rebuildTexts(), so both the rows and the bar change language.
            if (auto s = weak.lock()) s->showTab(s->tab_);
        };
        child = info;
    }
    child_ = child;
    rebuildTexts();
    addChildViewController(child_);
    view()->addSubview(child_->view());
    child_->didMoveToParentViewController(self<ViewController>());
    // The new child gets its frame in viewDidLayoutSubviews(), so switching tabs has to ask for a
    // layout pass.
    view()->setNeedsLayout();
}

void SettingsViewController::viewDidLayoutSubviews() {
    const auto size = view()->bounds().size;
    title_->setFrame({80, 12, size.width - 160, 32});
    close_->setFrame({size.width - 120, 12, 110, 32});
    // At most 520 wide and centred, with at least 16 on each side. At a width of 720 the tabs
    // start at 100 and are 520 wide; at 320 they start at 16 and are 288 wide. The side margins
    // take over below 552.
    tabs_->setFrame({std::max(16.0, (size.width - 520) / 2), 54, std::min(520.0, size.width - 32), 32});
    if (child_) child_->view()->setFrame({0, kSettingsBarHeight, size.width, size.height - kSettingsBarHeight});
}

// On the stylus tab the child is the page with the cards, so the search goes one level further, to
// that page's own child. The answer is nullptr when neither cast fits, as before the first tab is
// shown.
std::shared_ptr<PreferencesViewController> SettingsViewController::currentPreferences() const {
    if (auto preferences = std::dynamic_pointer_cast<PreferencesViewController>(child_)) return preferences;
    if (auto stylus = std::dynamic_pointer_cast<InfoStylusViewController>(child_))
        return std::dynamic_pointer_cast<PreferencesViewController>(stylus->currentChildViewController());
    return nullptr;
}

std::vector<std::shared_ptr<platform::KeyCommand>> SettingsViewController::keyCommands() const {
    auto commands = ViewControllerUtils::closeKeyCommands(*this);
    // The tab's own keys (the stylus page's arrows) after the window's.
    if (child_)
        for (auto& command : child_->keyCommands()) commands.push_back(command);
    return commands;
}

}  // namespace lumigra
