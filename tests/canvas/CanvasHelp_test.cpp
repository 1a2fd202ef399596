// The help the drawing screen offers: its first-use bubbles, one per visit and each only
// as often as the help list allows, and the settings that reach the engine.

#include "canvas/support/CanvasScreenFixture.h"

#include "app/coredata/CoreDataManager.h"
#include "app/help/HelpBubble.h"
#include "app/help/HelpCounters.h"
#include "app/help/HelpGroup.h"
#include "app/preferences/Preferences.h"
#include "app/preferences/screens/PreferenceRowView.h"
#include "app/preferences/screens/SettingsViewController.h"
#include "app/preferences/screens/SmoothingPreferencesViewController.h"
#include "platform/view/alerts/AlertController.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/help/HelpServices.h"
#include "ui/views/BubbleChildPresenter.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

class CanvasHelpTest : public testing::CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        CoreDataManager::resetSharedManager();  // counters of this test's home only
        Help::reloadForTesting();
        HelpGroup::reloadForTesting();
        HelpBubble::reloadForTesting();
        installHelp();
        windowFrame = platform::Rect(0, 0, 900, 700);  // room for every control a bubble points at
    }
    void TearDown() override {
        CanvasScreenTest::TearDown();
        HelpServices::shared() = {};
    }
    // One visit of the canvas: the bubble it showed, then back to the library.
    std::optional<std::string> visit(const std::string& name) {
        showNewDrawing(name);
        frames(2);
        auto shown = ViewControllerUtils::presentedHelpBubbleIdentifier(*screen);
        screen->viewWillDisappear(false);  // leaving for the library
        EXPECT_FALSE(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen));
        CoreDataManager::sharedManager().saveContextWithError();
        screen->stopRendering();
        window->setRootViewController(nullptr);
        return shown;
    }
};

TEST_F(CanvasHelpTest, EachVisitShowsTheNextFirstUseBubbleUntilNoneIsLeft) {
    std::vector<std::optional<std::string>> shown;
    for (int i = 0; i < 4; ++i) shown.push_back(visit("Visit" + std::to_string(i) + ".lmz"));
    using S = std::optional<std::string>;
    EXPECT_EQ(shown, (std::vector<S>{S("canvas.onboarding"), S("canvas.save-browse"), S("canvas.more-feature"), S()}));
}

TEST_F(CanvasHelpTest, TheNextBubblePointsAtItsButton) {
    showNewDrawing("Pointed.lmz");
    // The onboarding bubble already went in an earlier run.
    HelpBubbleInfo::infoWithIdentifier("canvas.onboarding")->disable();
    ViewControllerUtils::dismissHelpBubble(*screen);
    HelpBubble::resetPreventsDisplay();
    frames(30);
    ASSERT_TRUE(screen->helpBubbles().presentHelpBubbleStack());
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), "canvas.save-browse");
    EXPECT_EQ(ViewControllerUtils::bubbleChildPresenter(*screen)->sourceView, screen->chrome().browseButton);
}

TEST_F(CanvasHelpTest, ASettingChangedOnItsScreenReachesTheEngine) {
    showNewDrawing("Settings.lmz");
    auto smoothing = SmoothingPreferencesViewController::preferencesViewController();
    smoothing->loadViewIfNeeded();
    auto onOff = smoothing->rowForPreferenceWithIdentifier("line-smoothing");
    auto strength = smoothing->rowForPreferenceWithIdentifier("line-smoothing-time-constant");
    ASSERT_TRUE(onOff && strength);
    onOff->switchDidChange(false);
    frames(1);
    EXPECT_EQ(canvasGetIntParameter(canvas(), "PT1Adaptive"), 0);
    EXPECT_FALSE(strength->isActive());  // its parent is off
    onOff->switchDidChange(true);
    EXPECT_TRUE(strength->isActive());
    strength->sliderDidChange(1.0);
    frames(1);
    EXPECT_EQ(canvasGetIntParameter(canvas(), "PT1Adaptive"), 1);
    EXPECT_FLOAT_EQ(canvasGetFloatParameter(canvas(), "PT1MaxTimeConstant"), 0.6f);
    // Written to the user defaults under the app's key, so the next launch reads it.
    Preferences::reloadForTesting();
    EXPECT_EQ(Preference::preferenceWithIdentifier("line-smoothing-time-constant")->value().doubleValue(), 1.0);
}

TEST_F(CanvasHelpTest, CtrlCommaAndTheMenuOpenTheSettingsOnce) {
    showNewDrawing("Keys.lmz");
    presentSettings(*screen);
    frames(30);
    auto settings = std::dynamic_pointer_cast<SettingsViewController>(screen->presentedViewController());
    ASSERT_TRUE(settings);
    presentSettings(*screen);  // a second request keeps the one shown
    EXPECT_EQ(screen->presentedViewController(), settings);
    bool hasKey = false;
    for (const auto& command : screen->keyCommands()) hasKey |= command->input == ",";
    EXPECT_TRUE(hasKey);
}

TEST_F(CanvasHelpTest, TheFingerActionAlertsOpenSettingsLandsOnTheStylusTab) {
    showNewDrawing("Finger.lmz");
    screen->canvasWarning(1);  // a finger touch that does nothing
    frames(30);
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    ASSERT_FALSE(alert->actions().empty());
    EXPECT_EQ(alert->actions()[0]->title, "Open Settings");
    alert->performAction(alert->actions()[0]);
    frames(30);
    auto settings = std::dynamic_pointer_cast<SettingsViewController>(screen->presentedViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->currentTab(), SettingsViewController::Stylus);
    // Asked again on another tab, the same settings switch to it.
    screen->feedback().presentInfoSubpanel("preferences");
    EXPECT_EQ(screen->presentedViewController(), settings);
    EXPECT_EQ(settings->currentTab(), SettingsViewController::General);
}

}  // namespace
}  // namespace lumigra
