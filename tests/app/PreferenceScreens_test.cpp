// The preference rows: where a slider may stop beside its neighbour, rows dimmed by their
// parent, a switch that cannot be turned off, and the settings rendered for a person.

#include "app/preferences/Preferences.h"
#include "app/preferences/screens/InfoPreferencesViewController.h"
#include "app/preferences/screens/PreferenceRowView.h"
#include "app/preferences/screens/PreferenceSliderRule.h"
#include "app/preferences/screens/StylusPreferencesViewController.h"
#include "app/stylus/StylusesManager.h"
#include "platform/view/core/PencilWatch.h"
#include "ui/optionpanel/OptionPanelViewController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"
#include "support/AppTest.h"
#include "tests/common/QtApplication.h"

#include <gtest/gtest.h>

using namespace lumigra;
using platform::Value;

namespace {

class PreferenceScreensTest : public lumigra::testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        lumigra::testing::ensureQtApplication();
        // From here on the test moves the clock itself with advance(), so nothing depends on how
        // fast the machine runs.
        platform::FrameClock::shared().useVirtualTime();
    }
    static std::shared_ptr<Preference> pref(const char* id) { return Preference::preferenceWithIdentifier(id); }
};

// The minimum pressure stays 0.05 under the maximum and the maximum 0.05 over the
// minimum, and neither leaves 0…1, even when its neighbour sits at an end.
TEST_F(PreferenceScreensTest, SlidersKeepTheirGapAndStayInTheirRange) {
    // The neighbour is the value stored in the other pressure preference, dragged is the raw
    // slider position, and settles is where the rule, the stored value and the slider must all end
    // up.
    struct Case {
        const char* slider;
        double neighbour, dragged, settles;
    };
    // With the maximum at 0.6 the minimum may reach 0.6 − 0.05 = 0.55, so 0.9 is pulled back to
    // 0.55 while 0.3 is left alone. With the minimum at 0.3 the maximum may fall to 0.35, so 0.1
    // is raised to it.
    const Case cases[] = {
        {"stylus-minimum-pressure", 0.6, 0.9, 0.55},
        {"stylus-minimum-pressure", 0.6, 0.3, 0.3},
        {"stylus-minimum-pressure", 0.0, 0.4, 0.0},   // the bound −0.05 is held to 0
        {"stylus-maximum-pressure", 0.3, 0.1, 0.35},
        {"stylus-maximum-pressure", 1.0, 0.9, 1.0},   // the bound 1.05 is held to 1
        {"stylus-maximum-pressure", 0.3, 1.7, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slider) + " dragged to " + std::to_string(c.dragged));
        const bool isMinimum = std::string(c.slider) == "stylus-minimum-pressure";
        // Stored before the rule is asked: constrainedSliderPosition gets only the dragged
        // position and the slider's own preference, so it has to find the neighbour's value by
        // itself.
        pref(isMinimum ? "stylus-maximum-pressure" : "stylus-minimum-pressure")->setValue(Value(c.neighbour));
        // The rule is checked alone first, then through a row, so a failure tells which of the two
        // is wrong. The tolerance is there because sums such as 0.6 − 0.05 are not exact in
        // binary.
        EXPECT_NEAR(constrainedSliderPosition(c.dragged, *pref(c.slider)), c.settles, 1e-9);
        auto row = PreferenceRowView::rowWithPreference(pref(c.slider));
        row->sliderDidChange(c.dragged);
        EXPECT_NEAR(pref(c.slider)->value().doubleValue(), c.settles, 1e-9);
        // The slider itself must move back too, or it would show a position that differs from the
        // stored value.
        EXPECT_NEAR(row->slider()->value(), c.settles, 1e-9);
    }
}

TEST_F(PreferenceScreensTest, RowsFollowTheirParentAndStaySwitchedOnWhenTheyMust) {
    auto sounds = pref("play-audio");
    auto volume = PreferenceRowView::rowWithPreference(pref("sound-volume"));
    sounds->setValue(Value(false));
    // The row's state is read only after preparePreference, which brings an existing row in line
    // with its parent's present value.
    volume->preparePreference();
    EXPECT_FALSE(volume->isActive());
    EXPECT_DOUBLE_EQ(volume->alpha(), 0.5);
    sounds->setValue(Value(true));
    volume->preparePreference();
    EXPECT_TRUE(volume->isActive());
    // This test sets no volume, so the label shows the default one, as a whole number.
    EXPECT_EQ(volume->valueLabel()->text(), "80");

    // A switch that cannot be turned off goes back on, and stores nothing.
    auto locked = Preference::preferenceWithPropertyList(
        {{"identifier", "locked"}, {"type", "switch"}, {"disableable", false}, {"default", true}});
    auto row = PreferenceRowView::rowWithPreference(locked);
    EXPECT_FALSE(row->switchControl()->isEnabled());
    // Called directly, because the control is disabled: the row must refuse the change by itself
    // and not rely on the control to block it.
    row->switchDidChange(false);
    EXPECT_TRUE(row->switchControl()->isOn());
    EXPECT_TRUE(locked->value().boolValue());
}

TEST_F(PreferenceScreensTest, TheGeneralPreferencesRender) {
    auto window = platform::Window::create({0, 0, 720, 640});
    auto info = InfoPreferencesViewController::preferencesViewController();
    window->setRootViewController(info);
    window->makeKeyAndVisible();
    // Laid out before the rows are looked up and the picture is drawn, as no event loop runs here
    // to do it.
    window->layoutIfNeeded();
    EXPECT_TRUE(info->rowForPreferenceWithIdentifier("language"));
    EXPECT_FALSE(info->rowForPreferenceWithIdentifier("app-icon"));  // no alternate icons here
    QImage picture = platform::ViewRenderer::renderToImage(*window);
    // The picture is for a person to look at; the test itself checks only that it could be drawn
    // and saved.
    const auto out = std::string(::testing::TempDir()) + "/settings-general.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(out)));
}

// The stylus tab's two choice rows open their panels; a choice goes through the stylus
// manager (which tells the canvas) and shows in the row at once. The cursor pressure
// row leaves as soon as a pen hovers.
TEST_F(PreferenceScreensTest, TheStylusTabChoosesTheFingerActionAndThePreferredStylus) {
    // The watch is shared, and a pen seen by an earlier test would already have removed the cursor
    // pressure row expected below.
    platform::PencilWatch::shared().resetForTesting();
    auto window = platform::Window::create({0, 0, 720, 640});
    auto stylus = StylusPreferencesViewController::preferencesViewController();
    window->setRootViewController(stylus);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    std::vector<std::string> announced;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        StylusesManager::kFingerActionDidChange, nullptr, [&](const platform::Notification& note) {
            announced.push_back(*note.info<std::string>(StylusesManager::kFingerActionKey));
        });

    // Both numbers are indexes into titles: selected is the option marked when the panel opens,
    // chosen the one the test then picks. The finger action, for example, opens on 1, \"Tool
    // without pressure\", and moves to 2, \"Eraser\".
    struct Case {
        const char* row;
        std::vector<std::string> titles;
        std::size_t selected, chosen;
        const char* shownAfter;
    };
    const Case cases[] = {
        {"stylus-finger-action", {"Nothing", "Tool without pressure", "Eraser"}, 1, 2, "Eraser"},
        {"stylus-preferred", {"Drawing tablet pen", "Wacom pen", "Touch-screen stylus"}, 0, 1, "Wacom pen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto row = stylus->rowForPreferenceWithIdentifier(c.row);
        ASSERT_TRUE(row);
        ASSERT_TRUE(row->selectionHandler);
        // Calling the handler takes the place of a tap on the row; the panel is then found as the
        // controller the stylus tab presents.
        row->selectionHandler();
        auto panel = std::dynamic_pointer_cast<OptionPanelViewController>(stylus->presentedViewController());
        ASSERT_TRUE(panel);
        // An ASSERT, as the loop below and the choice after it index the options by the expected
        // titles.
        ASSERT_EQ(panel->options().size(), c.titles.size());
        for (std::size_t i = 0; i < c.titles.size(); ++i) {
            EXPECT_EQ(panel->options()[i]->title, c.titles[i]);
            auto option = std::dynamic_pointer_cast<SelectableOption>(panel->options()[i]);
            ASSERT_TRUE(option);
            EXPECT_EQ(option->isSelected(), i == c.selected) << c.titles[i];
        }
        panel->options()[c.chosen]->select();
        // The row is looked up again instead of reusing the one held above, so the check holds
        // even if the choice rebuilt the rows.
        EXPECT_EQ(stylus->rowForPreferenceWithIdentifier(c.row)->valueLabel()->text(), c.shownAfter);
        panel->dismissViewControllerAnimated(false);
        // Gives work still waiting on the virtual clock a second to finish. The next case presents
        // from the same controller, so this panel must be gone first.
        platform::FrameClock::shared().advance(1.0);
        ASSERT_FALSE(stylus->presentedViewController());
    }
    EXPECT_EQ(StylusesManager::sharedManager().currentFingerAction(), "Eraser");
    // Two choices were made but just one is announced: choosing the preferred stylus does not post
    // the finger action notification.
    EXPECT_EQ(announced, std::vector<std::string>{"Eraser"});
    // What is kept is the identifier, not the title \"Wacom pen\" shown in the row.
    EXPECT_EQ(StylusesManager::sharedManager().preferredStylusIdentifier(), std::optional<std::string>("wacom"));

    EXPECT_TRUE(stylus->rowForPreferenceWithIdentifier("stylus-cursor-pressure"));
    platform::PencilWatch::shared().sawPencil(true);
    // Neither the clock nor the layout is moved on in between, so the row has to leave during the
    // sawPencil call.
    EXPECT_FALSE(stylus->rowForPreferenceWithIdentifier("stylus-cursor-pressure"));
    platform::PencilWatch::shared().resetForTesting();
    window->setRootViewController(nullptr);
}

}  // namespace
