// The help the drawing screen offers: its first-use bubbles, one per visit and each only
// as often as the help list allows, and the settings that reach the engine.

#include "canvas/support/CanvasScreenFixture.h"

#include "app/config/Config.h"
#include "app/coredata/CoreDataManager.h"
#include "app/help/HelpBubble.h"
#include "app/help/HelpCounters.h"
#include "app/help/HelpGroup.h"
#include "app/info/InfoStylusViewController.h"
#include "app/info/InfoViewController.h"
#include "app/preferences/Preferences.h"
#include "app/preferences/screens/PreferenceRowView.h"
#include "app/preferences/screens/InfoPreferencesViewController.h"
#include "app/preferences/screens/SettingsEntry.h"
#include "app/preferences/screens/SmoothingPreferencesViewController.h"
#include "platform/view/alerts/AlertController.h"
#include "engine/canvas/EngineInteractionState.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/PencilWatch.h"
#include "platform/view/input/TouchSequencer.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/help/HelpServices.h"
#include "ui/screens/stack/StackViewController.h"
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

// A stroke ended with a pen whose hover cursor is off: once, from the stylus button,
// where to turn the cursor on; the stylus button takes it away. A desktop always shows
// the cursor and never asks.
TEST_F(CanvasHelpTest, AStrokeWithAPenAndTheCursorOffShowsTheCursorBubbleExceptOnADesktop) {
    const auto device = Config::device();
    struct Restore {
        Config::Device device;
        ~Restore() {
            Config::setDevice(device);
            platform::PencilWatch::shared().resetForTesting();
        }
    } restore{device};
    showNewDrawing("Cursor.lmz");
    HelpBubbleInfo::infoWithIdentifier("canvas.onboarding")->disable();
    ViewControllerUtils::dismissHelpBubble(*screen);
    Preference::preferenceWithIdentifier("stylus-enable-cursor")->setValue(platform::Value(false));
    const auto strokeEnds = [&] {
        HelpBubble::resetPreventsDisplay();
        frames(30);
        screen->presenters().canvasStateDidChange(kStateDrawing, kStateIdle);
        return ViewControllerUtils::presentedHelpBubbleIdentifier(*screen);
    };

    Config::setDevice({platform::InterfaceIdiom::Pad, device.mainScreenSize, true});
    platform::PencilWatch::shared().sawPencil(false);
    EXPECT_EQ(strokeEnds(), std::nullopt);  // a desktop

    Config::setDevice({platform::InterfaceIdiom::Pad, device.mainScreenSize, false});
    platform::PencilWatch::shared().resetForTesting();
    EXPECT_EQ(strokeEnds(), std::nullopt);  // no pen seen yet
    platform::PencilWatch::shared().sawPencil(false);
    ASSERT_EQ(strokeEnds(), "canvas.cursor");
    EXPECT_EQ(ViewControllerUtils::bubbleChildPresenter(*screen)->sourceView, screen->chrome().stylusButton);
    screen->menus().stylus(screen->chrome().stylusButton);
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::nullopt);
    EXPECT_EQ(strokeEnds(), std::nullopt);  // once only
    EXPECT_EQ(HelpBubbleInfo::infoWithIdentifier("canvas.cursor")->displayCount(), 1);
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

// Ctrl+, opens the info panels with the general preferences beside the list, once; the
// drawing beside the panels still paints, and the panels stay. A click on the screen's
// other controls closes them, as do the panels' Close buttons.
TEST_F(CanvasHelpTest, CtrlCommaOpensTheInfoPanelsOnceAndTheDrawingBesideThemPaints) {
    windowFrame = {0, 0, 1200, 800};
    showNewDrawing("Keys.lmz");
    frames(30);
    if (ViewControllerUtils::presentedHelpBubbleIdentifier(*screen)) ViewControllerUtils::dismissHelpBubble(*screen);
    frames(30);
    std::shared_ptr<platform::KeyCommand> ctrlComma;
    for (const auto& command : screen->keyCommands())
        if (command->input == "," && command->modifierFlags == platform::KeyModifierCommand) ctrlComma = command;
    ASSERT_TRUE(ctrlComma);
    ctrlComma->action(*ctrlComma);
    frames(30);
    auto stack = std::dynamic_pointer_cast<StackViewController>(screen->presentedViewController());
    ASSERT_TRUE(stack);
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoViewController>(stack->rootViewController()));
    auto preferences = std::dynamic_pointer_cast<InfoPreferencesViewController>(stack->topViewController());
    ASSERT_TRUE(preferences);
    ctrlComma->action(*ctrlComma);  // a second request keeps the panels shown
    frames(30);
    EXPECT_EQ(screen->presentedViewController(), stack);
    EXPECT_EQ(stack->viewControllers().size(), 2u);

    // A drag on the drawing right of the panels paints, and the panels stay.
    auto panelEdge = preferences->view()->convertRectTo(preferences->view()->bounds(), nullptr).maxX();
    ASSERT_LT(panelEdge + 40, 1100);
    auto painted = [&] {
        std::size_t count = 0;
        const auto pixels = layerPixels(document->layerIndex());
        for (std::size_t i = 3; i < pixels.size(); i += 4) count += pixels[i] != 0;
        return count;
    };
    const std::size_t before = painted();
    platform::TouchSequencer sequencer(window);
    sequencer.down(1, {panelEdge + 30, 400});
    for (double x = panelEdge + 34; x <= panelEdge + 120; x += 4) {
        frames(1);
        sequencer.move(1, {x, 404});
    }
    frames(1);
    sequencer.up(1);
    frames(10);
    EXPECT_GT(painted(), before) << "the drag beside the panels painted nothing";
    EXPECT_EQ(screen->presentedViewController(), stack);

    // The preferences' Close takes that panel away; the list's closes the rest.
    ASSERT_FALSE(preferences->closeButton()->isHidden());
    preferences->closeButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(30);
    ASSERT_EQ(stack->viewControllers().size(), 1u);
    auto info = std::static_pointer_cast<InfoViewController>(stack->rootViewController());
    ASSERT_FALSE(info->closeButton()->isHidden());
    info->closeButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(30);
    EXPECT_FALSE(screen->presentedViewController());

    // Opened again, a click on one of the screen's controls beside them (not the
    // drawing) closes them, and paints nothing.
    ctrlComma->action(*ctrlComma);
    frames(30);
    ASSERT_TRUE(screen->presentedViewController());
    std::shared_ptr<platform::View> control;
    for (const auto& view : screen->view()->subviews()) {
        const auto frame = view->convertRectTo(view->bounds(), nullptr);
        if (view != screen->canvasView() && !view->isHidden() && frame.minX() > panelEdge && frame.width() > 0) control = view;
    }
    ASSERT_TRUE(control) << "no control right of the panels";
    const auto at = control->convertRectTo(control->bounds(), nullptr);
    auto hit = window->hitTest({at.midX(), at.midY()});
    ASSERT_TRUE(hit);
    EXPECT_FALSE(hit.get() == screen->canvasView().get() || hit->isDescendantOfView(screen->canvasView().get()));
    const std::size_t beforeClick = painted();
    sequencer.down(2, {at.midX(), at.midY()});
    frames(1);
    sequencer.up(2);
    frames(30);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(painted(), beforeClick);
}

TEST_F(CanvasHelpTest, TheFingerActionAlertsOpenSettingsLandsOnTheStylusPage) {
    showNewDrawing("Finger.lmz");
    screen->canvasWarning(1);  // a finger touch that does nothing
    frames(30);
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    ASSERT_FALSE(alert->actions().empty());
    EXPECT_EQ(alert->actions()[0]->title, "Open Settings");
    alert->performAction(alert->actions()[0]);
    frames(30);
    // The info list at the window's edge, the stylus page beside it.
    auto stack = std::dynamic_pointer_cast<StackViewController>(screen->presentedViewController());
    ASSERT_TRUE(stack);
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoViewController>(stack->rootViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoStylusViewController>(stack->topViewController()));
    // Asked again for another subpanel, the same panels show it.
    screen->feedback().presentInfoSubpanel("preferences");
    frames(30);
    EXPECT_EQ(screen->presentedViewController(), stack);
    EXPECT_TRUE(std::dynamic_pointer_cast<PreferencesViewController>(stack->topViewController()));
    EXPECT_EQ(stack->viewControllers().size(), 2u);
}

// A first-use bubble of the canvas goes, timed out or tapped, and fades for a quarter
// second. A press that lands on the canvas during that fade, away from the bubble,
// paints its whole stroke: as much paint as the same stroke once the bubble is gone.
TEST_F(CanvasHelpTest, APressBesideAFadingBubblePaintsItsWholeStroke) {
    using platform::FrameClock;
    std::unique_ptr<platform::TouchSequencer> sequencer;  // for the window of each drawing
    std::uint64_t nextTouch = 1;
    // A level drag across the middle of the paper along one of its rows, one sample a
    // frame; the paint it added.
    auto strokeAt = [&](float row) {
        const std::size_t layer = document->layerIndex();
        auto painted = [&] {
            std::size_t count = 0;
            const auto pixels = layerPixels(layer);
            for (std::size_t i = 3; i < pixels.size(); i += 4) count += pixels[i] != 0;
            return count;
        };
        auto onScreen = [&](float column) {
            float x = 0, y = 0;
            canvasPaperToView(canvas(), column, row, &x, &y);
            const double scale = screen->canvasView()->contentScaleFactor();
            return platform::Point(x / scale, y / scale);
        };
        const std::size_t before = painted();
        const std::uint64_t id = nextTouch++;
        sequencer->down(id, onScreen(16));  // clear of the tool bar at the window's left
        for (float column = 18; column <= 50; column += 2) {
            frames(1);
            sequencer->move(id, onScreen(column));
        }
        frames(1);
        sequencer->up(id);
        frames(3);
        return painted() - before;
    };
    auto strokeTop = [&] {
        float x = 0, y = 0;
        canvasPaperToView(canvas(), 0, 24, &x, &y);
        return y / screen->canvasView()->contentScaleFactor();
    };
    auto bubbleFrame = [&] {
        auto bubble = ViewControllerUtils::bubbleChildPresenter(*screen)->childViewController()->view();
        return bubble->convertRectTo(bubble->bounds(), nullptr);
    };

    for (const bool tapped : {false, true}) {
        SCOPED_TRACE(tapped ? "tapped away" : "timed out");
        HelpBubble::resetPreventsDisplay();
        showNewDrawing(tapped ? "Tapped.lmz" : "TimedOut.lmz");
        frames(30);  // the bubble has come in
        sequencer = std::make_unique<platform::TouchSequencer>(window);
        ASSERT_TRUE(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen));  // the first visit's and the next
        const platform::Rect bubble = bubbleFrame();
        ASSERT_LT(bubble.maxY(), strokeTop()) << "the strokes run below the bubble";
        if (tapped) {
            sequencer->down(nextTouch, {bubble.midX(), bubble.midY()});
            sequencer->up(nextTouch++);
        } else {
            while (ViewControllerUtils::presentedHelpBubbleIdentifier(*screen)) FrameClock::shared().advanceFrames(1);
        }
        ASSERT_FALSE(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen));
        FrameClock::shared().advanceFrames(2);  // the fade runs
        const std::size_t duringFade = strokeAt(27);
        const std::size_t afterwards = strokeAt(40);
        ASSERT_GT(afterwards, 0u);
        EXPECT_GE(duringFade, afterwards * 9 / 10) << "during the fade " << duringFade << ", afterwards " << afterwards;
        screen->stopRendering();
        window->setRootViewController(nullptr);
    }
}

}  // namespace
}  // namespace lumigra
