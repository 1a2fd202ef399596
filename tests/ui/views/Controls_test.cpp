/*
 * Tests the toolkit's controls and small view helpers in a 600 by 400 window: slider, button, tab
 * control, highlight binding, object watcher and alert. Touches go in as window points through the
 * sequencer, and the tests then read values, event counts and frames. A string provider installed
 * for each test makes translated text differ from its key. Underline moves run on the virtual
 * clock, so tests advance it before measuring.
 */
#include "common/QtApplication.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/TouchSequencer.h"
#include "ui/controls/CustomButton.h"
#include "ui/controls/DrawablesBlendingView.h"
#include "ui/controls/Highlightable.h"
#include "ui/controls/Slider.h"
#include "ui/controls/TabControl.h"
#include "ui/views/ToolkitSupport.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::platform;

namespace {
class ToolkitControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        lumigra::testing::ensureQtApplication();
        FrameClock::shared().useVirtualTime();
        // Translates two keys and returns others unchanged, so a test can tell a shown translation
        // from a raw key. The provider is shared by the whole process, which is why TearDown
        // removes it.
        setLocalizedStringProvider([](const std::string& key) { return key == "ok" ? "Okay" : key == "tab.b" ? "Brushes" : key; });
        window = Window::create(Rect(0, 0, 600, 400));
        touches = std::make_unique<TouchSequencer>(window);
    }
    void TearDown() override { setLocalizedStringProvider(nullptr); }
    // Takes window coordinates. Press and release at one point are two touch samples, which
    // matters to controls that report each sample.
    void tap(Point p) {
        touches->down(1, p);
        touches->up(1);
    }
    std::shared_ptr<Window> window;
    std::unique_ptr<TouchSequencer> touches;
};
}  // namespace

TEST_F(ToolkitControlTest, SliderMapsTouchesWithTruncationAndClampsValues) {
    auto slider = lumigra::Slider::create();
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->setFrame(Rect(100, 0, 112, 40));  // travel: 106 … 206 (knob 12)
    window->addSubview(slider);
    int events = 0;
    slider->addAction([&](Control&) { ++events; }, ControlEventValueChanged);
    // The travel is 112 - 12 = 100 long and starts at 106, so 205 is 99 along it. On a range of 0
    // to 10 that is 9.9, which is cut to 9 and not rounded to 10.
    tap({106 + 99, 20});  // 99 % of the travel
    EXPECT_EQ(slider->value(), 9);
    tap({101, 20});  // inside the control, before the travel starts
    EXPECT_EQ(slider->value(), 0);
    // Past the travel's end at 206 but before the control's edge at 212, so the slider still gets
    // the touch and clamps it.
    tap({211, 20});  // past the end of the travel
    EXPECT_EQ(slider->value(), 10);
    // Three taps with two samples each.
    EXPECT_EQ(events, 6);  // every sample of every touch, changed or not
    slider->setValue(15);
    EXPECT_EQ(slider->value(), 10);
    slider->setValue(-3);
    EXPECT_EQ(slider->value(), 0);
    // Values set from code are clamped in the same way but send no event, so the count stays at 6.
    EXPECT_EQ(events, 6);
    // An unknown style name leaves the slider at "regular".
    slider->setStyle("shiny");
    EXPECT_EQ(slider->style(), "regular");
    slider->setStyle("thin");
    EXPECT_EQ(slider->layout()->offset(), 6);
    EXPECT_FALSE(slider->layout()->knobLayout->isFilled);
}

TEST_F(ToolkitControlTest, VerticalSliderReachesMaximumAtTheTop) {
    auto slider = lumigra::Slider::create(true);
    slider->maxValue = 100;
    slider->setFrame(Rect(0, 0, 40, 212));
    window->addSubview(slider);
    // The direction is turned round: the small y at the top gives the maximum and the large y at
    // the bottom the minimum. Both touches are 2 points from an end of the control, so they land
    // on the limits.
    tap({20, 2});
    EXPECT_EQ(slider->value(), 100);
    tap({20, 210});
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(ToolkitControlTest, CustomButtonKeepsRawTitlesAndShowsThemTranslated) {
    auto button = CustomButton::create();
    button->setTitle("ok", ControlStateNormal);
    EXPECT_EQ(button->titleForState(ControlStateNormal), "ok");
    // No title was set for this state, so the raw lookup gives nothing, while the localized lookup
    // falls back to the normal state's "ok" and translates it.
    EXPECT_EQ(button->titleForState(ControlStateHighlighted), std::nullopt);
    EXPECT_EQ(button->localizedTitleForState(ControlStateHighlighted), "Okay");
    button->setCapitalized(true);
    // Capitals are applied to the translation when it is read; the stored key remains "ok".
    EXPECT_EQ(button->localizedTitleForState(ControlStateNormal), "OKAY");
    EXPECT_EQ(button->titleForState(ControlStateNormal), "ok");
    button->setTitle("cancel", ControlStateHighlighted);
    // Setting no title erases the "cancel" of this state, so the fallback to the normal title
    // works again.
    button->setTitle(std::nullopt, ControlStateHighlighted);
    EXPECT_EQ(button->localizedTitleForState(ControlStateHighlighted), "OKAY");
}

TEST_F(ToolkitControlTest, TabControlKeepsSelectionByTitleAndIgnoresTapOnSelectedTab) {
    auto tabs = TabControl::create();
    tabs->setFrame(Rect(0, 100, 600, 44));
    window->addSubview(tabs);
    int changes = 0;
    tabs->addAction([&](Control&) { ++changes; }, ControlEventValueChanged);
    tabs->setTabs({"tab.a", "tab.b", "tab.c"});
    // Filling in the tabs selects none of them.
    EXPECT_EQ(tabs->selectedTabIndex(), TabControl::notFound);
    tabs->setSelectedTab("tab.b");
    window->layoutIfNeeded();
    EXPECT_EQ(tabs->tabButtons()[1]->localizedTitleForState(ControlStateNormal), "Brushes");
    // What the tab shows is the translation too, while it answers its key.
    EXPECT_EQ(tabs->tabButtons()[1]->titleLabel()->text(), "Brushes");
    EXPECT_EQ(tabs->tabButtons()[1]->titleForState(ControlStateNormal), "tab.b");
    EXPECT_EQ(tabs->tabButtons().front()->frame().origin.x, 36);  // the spacing before the first tab

    tabs->setTabs({"tab.c", "tab.b"});
    EXPECT_EQ(tabs->selectedTab(), "tab.b");
    EXPECT_EQ(tabs->selectedTabIndex(), 1u);
    window->layoutIfNeeded();
    FrameClock::shared().advance(0.3);
    // tap expects window points, so the button's bounds are converted before its middle is taken.
    Rect b = tabs->tabButtons()[1]->convertRectTo(tabs->tabButtons()[1]->bounds(), window.get());
    tap({b.midX(), b.midY()});
    // Covers more than the tap on the selected tab: setSelectedTab and both setTabs calls before
    // it sent no event either.
    EXPECT_EQ(changes, 0);
    Rect c = tabs->tabButtons()[0]->convertRectTo(tabs->tabButtons()[0]->bounds(), window.get());
    tap({c.midX(), c.midY()});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tabs->selectedTab(), "tab.c");
    window->layoutIfNeeded();
    FrameClock::shared().advance(0.3);
    Rect line = tabs->underlineView()->convertRectTo(tabs->underlineView()->bounds(), window.get());
    // c was measured before the tap, so this also requires that selecting the tab has not moved
    // it. The underline spans the whole button, not just its text.
    EXPECT_NEAR(line.minX(), c.minX(), 1e-6);
    EXPECT_NEAR(line.width(), c.width(), 1e-6);

    // The selected title is absent from the new list, so the selection is cleared instead of
    // passing to another tab.
    tabs->setTabs({"tab.x"});
    EXPECT_EQ(tabs->selectedTab(), std::nullopt);
    tabs->setSelectedTab("missing");
    EXPECT_EQ(tabs->selectedTabIndex(), TabControl::notFound);
}

TEST_F(ToolkitControlTest, TabControlUnderlinesTheFirstSelectionUnderItsTitle) {
    // Tabs filled and selected at once, laid out in a single pass (as a screen does when
    // its tabs arrive): the underline sits under the title, not above it.
    auto tabs = TabControl::create();
    window->addSubview(tabs);
    tabs->setTabs({"tab.a", "tab.b", "tab.c"});
    // The selection is made before the control has a frame, so the underline cannot be placed
    // until the layout pass below.
    tabs->setSelectedTab("tab.b");
    tabs->setFrame(Rect(0, 100, 600, 44));
    window->layoutIfNeeded();
    FrameClock::shared().advance(0.3);
    window->layoutIfNeeded();
    auto title = tabs->selectedButton()->titleLabel();
    const Rect text = title->convertRectTo(title->bounds(), window.get());
    const Rect line = tabs->underlineView()->convertRectTo(tabs->underlineView()->bounds(), window.get());
    // The underline has to start below the middle of the text and above the control's bottom edge,
    // which is at 100 + 44 = 144.
    EXPECT_GT(line.minY(), text.midY());
    EXPECT_LT(line.minY(), tabs->frame().maxY());
}

TEST_F(ToolkitControlTest, BindingsHighlightByMovingDownAndApplyEarlyDrawables) {
    auto binding = Highlightable::binding();
    binding->setDrawable(Drawable(Color::rgb(1, 0, 0)));  // before the view loads
    // Loading takes two steps: viewWillLoad returns a function that has to be called once the view
    // and image view are in place. Only then can the drawable set earlier be applied.
    auto loadStep = binding->viewWillLoad();
    binding->setView(View::make());
    binding->imageView = View::make<ImageView>();
    loadStep();
    // The drawable's colour uses parts from 0 to 1 and the view's uses 0 to 255, so a red of 1
    // becomes 255.
    EXPECT_EQ(binding->imageView->backgroundColor(), ViewColor::rgb(255, 0, 0));
    binding->setHighlighted(true);
    EXPECT_EQ(binding->view()->transform(), AffineTransform::translation(0, 5));
    EXPECT_TRUE(binding->isHighlighted());
    binding->setHighlighted(false);
    EXPECT_TRUE(binding->view()->transform().isIdentity());

    auto blend = View::make<DrawablesBlendingView>();
    blend->setBlending(0.25);
    EXPECT_DOUBLE_EQ(blend->blending(), 0.25);
}

TEST_F(ToolkitControlTest, WatcherRunsWhenItsObjectGoesOrItIsReplaced) {
    // Declared before the watched object and so destroyed after it; the callbacks write into it
    // while that object is going away.
    std::vector<std::string> log;
    auto object = View::make();
    Watcher::watch(*object, [&] { log.push_back("first"); });
    // An object holds one watcher at a time. Replacing it runs the old callback at once, and the
    // new one waits for the object's end.
    Watcher::watch(*object, [&] { log.push_back("second"); });
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    object.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ToolkitControlTest, AlertAuxiliaryButtonOutsideBoundsReceivesTouches) {
    auto alert = View::make<AlertView>();
    alert->setFrame(Rect(100, 100, 200, 100));
    auto button = View::withFrame(Rect(50, 110, 100, 30));  // below the alert's bounds
    alert->setAuxiliaryButton(button);
    window->addSubview(alert);
    // The button's frame is in the alert's coordinates, so in the window it covers 150 to 250
    // across and 210 to 240 down. The alert ends at 200, so the point is found only if hit testing
    // looks beyond its bounds.
    EXPECT_EQ(window->hitTest({200, 225}), button);
    alert->setAuxiliaryButton(nullptr);
    EXPECT_EQ(window->hitTest({200, 225}), window);
}
