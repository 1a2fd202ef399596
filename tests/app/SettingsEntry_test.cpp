// Opening the settings where a caller asks: on a wide display the info list as a panel
// with the subpanel beside it (the library's settings: the preferences as one panel
// beside the sidebar column); on a vertical display a stack whose
// first screen is the info list, its General and Stylus rows pushing their screens, or
// the subpanel's screen alone, pushed onto the caller's own stack when it has one.

#include "app/info/Info.h"
#include "app/info/InfoCellView.h"
#include "app/info/InfoStylusViewController.h"
#include "app/info/InfoViewController.h"
#include "app/preferences/screens/InfoPreferencesViewController.h"
#include "app/preferences/screens/SettingsStack.h"
#include "app/preferences/screens/SettingsEntry.h"
#include "platform/view/navigation/SplitViewController.h"
#include "platform/view/input/TouchSequencer.h"
#include "app/language/LocalizationManager.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/render/ViewRenderer.h"
#include "ui/optionpanel/OptionPanelViewController.h"
#include "ui/optionpanel/Options.h"
#include "ui/screens/stack/StackViewController.h"
#include "support/AppTest.h"
#include "tests/common/MainLoop.h"
#include "tests/common/QtApplication.h"
#include "tests/common/SettleWindow.h"

#include <gtest/gtest.h>

using namespace lumigra;

namespace {

struct NarrowWindow : Config::Window {
    platform::TraitCollection traits;
    std::optional<platform::TraitCollection> traitCollection() const override { return traits; }
    platform::Size size() const override { return {390, 844}; }
};
struct OneWindowScene : Config::Scene {
    std::shared_ptr<Config::Window> window;
    std::shared_ptr<Config::Window> keyWindow() const override { return window; }
};

class SettingsEntryTest : public lumigra::testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        lumigra::testing::ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
        Info::reloadForTesting();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        Config::setCurrentScene(nullptr);
        Info::reloadForTesting();
        AppTest::TearDown();
    }
    std::shared_ptr<platform::ViewController> open(platform::Size size, std::shared_ptr<platform::ViewController> root = nullptr) {
        window = platform::Window::create({0, 0, size.width, size.height});
        if (!root) root = platform::ViewController::make<platform::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        return root;
    }
    void vertical() {
        auto scene = std::make_shared<OneWindowScene>();
        auto narrow = std::make_shared<NarrowWindow>();
        narrow->traits.horizontalSizeClass = platform::SizeClass::Compact;
        scene->window = narrow;
        Config::setCurrentScene(scene);
        ASSERT_TRUE(Config::isVerticalDisplay());
    }
    void settle() { lumigra::testing::settleWindow(*window, 30); }
    // Chooses another language than the current one in the preferences' language panel
    // and lets the panel close, as it does after a choice; the language before.
    std::string chooseAnotherLanguage(InfoPreferencesViewController& preferences) {
        preferences.presentLanguagePanel();
        settle();
        auto panel = std::dynamic_pointer_cast<OptionPanelViewController>(preferences.presentedViewController());
        EXPECT_TRUE(panel);
        const auto before = LocalizationManager::language();
        if (!panel) return before;
        const auto& names = LocalizationManager::languageDisplayNames();
        const auto current = names.count(before) ? names.at(before) : before;
        for (const auto& option : panel->options())
            if (option->title != current) {
                option->handler(*option);
                break;
            }
        EXPECT_NE(LocalizationManager::language(), before);
        panel->dismissViewControllerAnimated(true);
        settle();
        return before;
    }
    void render(const std::string& name) {
        settle();
        const auto out = std::string(::testing::TempDir()) + "/" + name + ".png";
        EXPECT_TRUE(platform::ViewRenderer::renderToImage(*window).save(QString::fromStdString(out))) << out;
    }
    static void press(const platform::ViewController& screen, const std::string& input, unsigned modifiers = 0) {
        for (const auto& command : screen.keyCommands())
            if (command->input == input && command->modifierFlags == modifiers) return command->action(*command);
        ADD_FAILURE() << "no key command " << input;
    }
    static std::size_t rowOf(InfoViewController& info, const std::string& title) {
        for (std::size_t i = 0; i < info.info().size(); ++i)
            if (info.info()[i]->title == title) return i;
        ADD_FAILURE() << "no row " << title;
        return 0;
    }
    std::shared_ptr<platform::Window> window;
};

TEST_F(SettingsEntryTest, AWideDisplayOpensTheInfoPanelsOnTheSubpanelAskedFor) {
    struct Case {
        std::optional<std::string> subpanel;
        const char* top;  // the panel beside the info list, or none
    };
    for (const auto& c : {Case{std::nullopt, nullptr}, Case{"stylus", "InfoStylusViewController"},
                          Case{"preferences", "PreferencesViewController"}, Case{"elsewhere", nullptr}}) {
        SCOPED_TRACE(c.subpanel.value_or("none"));
        auto root = open({1024, 768});
        presentSettingsWithSubpanel(*root, c.subpanel);
        settle();
        auto stack = std::dynamic_pointer_cast<StackViewController>(root->presentedViewController());
        ASSERT_TRUE(stack);
        auto info = std::dynamic_pointer_cast<InfoViewController>(stack->rootViewController());
        ASSERT_TRUE(info);
        // The info list at the leading edge, the subpanel beside it.
        EXPECT_EQ(info->view()->convertRectTo(info->view()->bounds(), window.get()), (platform::Rect{0, 0, 380, 768}));
        ASSERT_EQ(stack->viewControllers().size(), c.top ? 2u : 1u);
        if (!c.top) continue;
        auto top = stack->topViewController();
        EXPECT_EQ(top->className() == "InfoStylusViewController" ? "InfoStylusViewController" : "PreferencesViewController",
                  std::string(c.top));
        EXPECT_EQ(top->view()->convertRectTo(top->view()->bounds(), window.get()), (platform::Rect{380, 0, 560, 768}));
        // The row of the subpanel shown stays marked.
        for (const auto& cell : info->cells())
            EXPECT_EQ(cell->isSelected(), cell->info()->title == (*c.subpanel == "stylus" ? "Stylus" : "General"));
    }
}

TEST_F(SettingsEntryTest, TheInfoPanelsPushEachSubpanelOnceAndCloseByKey) {
    auto root = open({1024, 768});
    presentSettingsWithSubpanel(*root, std::nullopt);
    settle();
    auto stack = std::dynamic_pointer_cast<StackViewController>(root->presentedViewController());
    ASSERT_TRUE(stack);
    auto info = std::static_pointer_cast<InfoViewController>(stack->rootViewController());
    render("info-panels");

    // The General row twice: one preferences panel.
    info->didSelectRowAtIndex(rowOf(*info, "General"));
    settle();
    info->didSelectRowAtIndex(rowOf(*info, "General"));
    settle();
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    auto preferences = stack->topViewController();
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoPreferencesViewController>(preferences));
    render("info-panels-preferences");

    // The Stylus row: the stylus page takes the preferences' place.
    info->didSelectRowAtIndex(rowOf(*info, "Stylus"));
    settle();
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoStylusViewController>(stack->topViewController()));
    EXPECT_FALSE(preferences->parentViewController());

    // A subpanel already shown again from the caller: no second stack, no second page.
    presentSettingsWithSubpanel(*root, "stylus");
    settle();
    EXPECT_EQ(root->presentedViewController(), stack);
    EXPECT_EQ(stack->viewControllers().size(), 2u);

    // Escape takes the stylus page away and leaves its row unmarked; Escape again closes.
    press(*stack, platform::KeyInputEscape);
    settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    for (const auto& cell : info->cells()) EXPECT_FALSE(cell->isSelected());
    press(*stack, platform::KeyInputEscape);
    settle();
    EXPECT_FALSE(root->presentedViewController());
}

// The stylus page in the panels has the same Close as the info list and the general
// preferences: it takes the page away and leaves the info list, and the cards stand
// below it.
TEST_F(SettingsEntryTest, TheStylusPanelsCloseTakesThePageAway) {
    auto root = open({1024, 768});
    presentSettingsWithSubpanel(*root, "stylus");
    settle();
    auto stack = std::dynamic_pointer_cast<StackViewController>(root->presentedViewController());
    ASSERT_TRUE(stack);
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    auto stylus = std::dynamic_pointer_cast<InfoStylusViewController>(stack->topViewController());
    ASSERT_TRUE(stylus);
    auto close = stylus->closeButton();
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->isHidden());
    EXPECT_EQ(close->titleForState(platform::ControlStateNormal), "Close");
    ASSERT_FALSE(stylus->cards().empty());
    EXPECT_GE(stylus->cards().front()->convertRectTo(stylus->cards().front()->bounds(), stylus->view().get()).minY(),
              close->frame().maxY());
    render("stylus-panel-close");
    // A real click on the button, as a mouse user closes the page.
    const auto centre = close->convertPointTo({close->bounds().midX(), close->bounds().midY()}, window.get());
    platform::TouchSequencer sequencer(window);
    sequencer.down(1, centre);
    sequencer.up(1);
    settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_FALSE(stylus->parentViewController());
    EXPECT_EQ(root->presentedViewController(), stack);
}

// The library's settings row on a wide window: the general preferences as one panel
// beside the sidebar column, which stays usable; a click right of the panel or its
// Close button closes it.
TEST_F(SettingsEntryTest, TheLibrarysSettingsAreAPanelBesideTheSidebar) {
    auto sidebar = platform::ViewController::make<platform::ViewController>();
    auto split = platform::SplitViewController::create();
    split->setViewController(sidebar, platform::SplitViewColumn::Primary);
    split->setViewController(platform::ViewController::make<platform::ViewController>(), platform::SplitViewColumn::Secondary);
    open({1200, 800}, split);
    for (const bool byClose : {true, false}) {
        SCOPED_TRACE(byClose ? "Close" : "a click beside");
        presentLibrarySettings(*sidebar);
        settle();
        auto stack = std::dynamic_pointer_cast<StackViewController>(sidebar->presentedViewController());
        ASSERT_TRUE(stack);
        ASSERT_EQ(stack->viewControllers().size(), 1u);
        auto preferences = std::dynamic_pointer_cast<InfoPreferencesViewController>(stack->rootViewController());
        ASSERT_TRUE(preferences);
        const double column = split->primaryColumnWidth();
        EXPECT_EQ(preferences->view()->convertRectTo(preferences->view()->bounds(), window.get()),
                  (platform::Rect{column, 0, 560, 800}));
        // The sidebar column still takes clicks.
        auto hit = window->hitTest({column / 2, 400});
        ASSERT_TRUE(hit);
        EXPECT_TRUE(hit == sidebar->view() || hit->isDescendantOfView(sidebar->view().get()));
        if (byClose) {
            ASSERT_FALSE(preferences->closeButton()->isHidden());
            preferences->closeButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        } else {
            platform::TouchSequencer sequencer(window);
            sequencer.down(1, {column + 560 + 100, 400});
            settle();
            sequencer.up(1);
        }
        settle();
        EXPECT_FALSE(sidebar->presentedViewController());
    }
}

TEST_F(SettingsEntryTest, ANewLanguageClosesThePanelStack) {
    auto root = open({1024, 768});
    presentSettingsWithSubpanel(*root, "preferences");
    settle();
    auto stack = std::dynamic_pointer_cast<StackViewController>(root->presentedViewController());
    ASSERT_TRUE(stack);
    auto preferences = std::dynamic_pointer_cast<InfoPreferencesViewController>(stack->topViewController());
    ASSERT_TRUE(preferences);
    const auto before = chooseAnotherLanguage(*preferences);
    ASSERT_NE(LocalizationManager::language(), before);
    // The stack closes from the main queue, once the panel has gone.
    for (int i = 0; i < 5 && root->presentedViewController(); ++i) {
        platform::RunLoop::main().runOnce();
        settle();
    }
    EXPECT_FALSE(root->presentedViewController());
    LocalizationManager::setLanguage(before);
}

TEST_F(SettingsEntryTest, AVerticalDisplayStacksTheInfoScreens) {
    vertical();
    auto root = open({390, 844});
    presentSettings(*root);
    settle();
    auto stack = std::dynamic_pointer_cast<SettingsNavigationController>(root->presentedViewController());
    ASSERT_TRUE(stack);
    ASSERT_EQ(stack->viewControllers().size(), 1u);
    auto info = std::dynamic_pointer_cast<InfoViewController>(stack->topViewController());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "Settings");
    EXPECT_EQ(stack->view()->frame().size, (platform::Size{390, 844}));  // the whole window
    render("settings-stack-info");

    // The General row pushes the preferences; no row stays marked.
    info->didSelectRowAtIndex(rowOf(*info, "General"));
    settle();
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoPreferencesViewController>(stack->topViewController()));
    EXPECT_EQ(stack->topViewController()->title, "Preferences");
    for (const auto& cell : info->cells()) EXPECT_FALSE(cell->isSelected());
    render("settings-stack-preferences");

    // Escape goes back one screen, then closes.
    press(*stack, platform::KeyInputEscape);
    settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    info->didSelectRowAtIndex(rowOf(*info, "Stylus"));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoStylusViewController>(stack->topViewController()));
    render("settings-stack-stylus");
    press(*stack, platform::KeyInputEscape);
    settle();
    press(*stack, platform::KeyInputEscape);
    settle();
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(SettingsEntryTest, OnAVerticalDisplayASubpanelIsPushedAloneOntoTheCallersStack) {
    vertical();
    // A caller without a stack of its own gets one holding the subpanel alone.
    auto plain = open({390, 844});
    presentSettingsWithSubpanel(*plain, "stylus");
    settle();
    auto stack = std::dynamic_pointer_cast<SettingsNavigationController>(plain->presentedViewController());
    ASSERT_TRUE(stack);
    ASSERT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoStylusViewController>(stack->topViewController()));

    // A caller in a stack (the canvas's) has it pushed onto that stack.
    auto caller = platform::ViewController::make<platform::ViewController>();
    auto navigation = platform::NavigationController::create(caller);
    open({390, 844}, navigation);
    presentSettingsWithSubpanel(*caller, "preferences");
    settle();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoPreferencesViewController>(navigation->topViewController()));
    EXPECT_FALSE(caller->presentedViewController());

    // After a new language the info screens leave the caller's stack, which stays.
    SettingsStack::closeInfoScreens(*navigation);
    settle();
    EXPECT_EQ(navigation->viewControllers(), std::vector<std::shared_ptr<platform::ViewController>>{caller});
}

// The language chosen in the preferences pushed onto a navigation stack: once its panel
// closes, the info screens leave the stack (to be built again in the new language).
TEST_F(SettingsEntryTest, ANewLanguageChosenInAStackTakesTheInfoScreensOffIt) {
    vertical();
    auto caller = platform::ViewController::make<platform::ViewController>();
    auto navigation = platform::NavigationController::create(caller);
    open({390, 844}, navigation);
    presentSettingsWithSubpanel(*caller, "preferences");
    settle();
    auto preferences = std::dynamic_pointer_cast<InfoPreferencesViewController>(navigation->topViewController());
    ASSERT_TRUE(preferences);
    const auto before = chooseAnotherLanguage(*preferences);
    ASSERT_NE(LocalizationManager::language(), before);
    EXPECT_EQ(navigation->viewControllers(), std::vector<std::shared_ptr<platform::ViewController>>{caller});
    LocalizationManager::setLanguage(before);
}

TEST_F(SettingsEntryTest, ANewLanguageClosesAStackOfInfoScreens) {
    vertical();
    auto root = open({390, 844});
    presentSettings(*root);
    settle();
    auto stack = std::dynamic_pointer_cast<SettingsNavigationController>(root->presentedViewController());
    ASSERT_TRUE(stack);
    auto info = std::dynamic_pointer_cast<InfoViewController>(stack->topViewController());
    info->didSelectRowAtIndex(rowOf(*info, "General"));
    settle();
    SettingsStack::closeInfoScreens(*stack);
    settle();
    EXPECT_FALSE(root->presentedViewController());
}

}  // namespace
