// The tool settings screen: which settings each tab shows (the pattern's crop among the
// sliders in its group), the "?", slider snapping, menu choices that are saved, the
// remembered tab, the blending toast, and PNG renders of the panel to look at.

#include "ToolsTestSupport.h"

#include "common/ScreenFixture.h"
#include "platform/view/controls/Button.h"
#include "platform/view/render/ViewRenderer.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/PatternCategory.h"
#include "tools/patterns/PatternPreviewManager.h"
#include "tools/screen/FloatToolSettingBinding.h"
#include "tools/screen/MultiStateToolSettingBinding.h"
#include "tools/screen/SettingSliderMapping.h"
#include "tools/screen/ToolSettingGroup.h"
#include "tools/screen/ToolSettingsPanelPresenter.h"
#include "tools/screen/ToolSettingsLayout.h"
#include "tools/screen/ToolSettingsViewController.h"
#include "tools/settings/Setting.h"

#include <gtest/gtest.h>

namespace lumigra::testing {
namespace {

// Checks each row twice: the position has to snap to the expected value and stop, and that value
// has to map back to the same stop. Without the round trip, a knob would jump as soon as its
// setting was read again.
TEST(SettingSliderMapping, SnapsToTheStopsOfEachSetting) {
    struct Case {
        const char* identifier;
        const char* unit;
        double maxScale;
        long position;
        double value;
        long snappedPosition;
    };
    // The stored value and the displayed figure differ for some settings. A rotation runs from -1
    // to 1 over ±90°, so position 76 is 0.52 or 46.8°, close enough to be pulled to 75, which is
    // 0.5 or 45°. A fill scale is stored as (percent - 25) / 175 whatever the pattern's maximum,
    // so a full slider with a maximum of 150 gives 125 / 175 and not 1.
    const Case cases[] = {
        {"fillRotation", "°", 200, 76, 0.5, 75},           // 46.8° snaps to 45°
        {"fillRotation", "°", 200, 78, 0.56, 78},          // 50.4° stays
        {"fillScale", "%", 150, 100, (150.0 - 25) / 175, 100},  // the full slider is the pattern's maximum
        {"patternCropScale", "%", 200, 48, 150, 50},
        {"patternCropBlur", "%", 200, 10, 10, 10},
        {"patternCropHorizontalShift", "%", 200, 27, -50, 25},
        {"opacity", "%", 200, 52, 0.5, 50},
        {"size", "", 200, 52, 0.52, 52},
    };
    for (const Case& c : cases) {
        SettingSliderMapping mapping{c.identifier, c.unit, c.maxScale};
        const SliderSnap snap = mapping.valueForPosition(c.position);
        EXPECT_NEAR(snap.value, c.value, 1e-9) << c.identifier << " at " << c.position;
        EXPECT_EQ(snap.position, c.snappedPosition) << c.identifier << " at " << c.position;
        EXPECT_EQ(mapping.positionForValue(snap.value), snap.position) << c.identifier << " round trip";
    }
}

// Fixture for the panel's content. Each test starts with a fresh settings store and no remembered
// tab, builds a panel with panelFor and then reads the bindings rather than the drawn views.
class ToolSettingsScreen : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        freshStore();
        // The remembered tab is static and outlives a panel, so without this reset a test would
        // open on the tab that an earlier one had selected.
        ToolSettingsViewController::setLastTab(std::nullopt);
    }
    void TearDown() override {
        // Edits of a pattern ask for previews: they are written before the test ends.
        PatternPreviewManager::sharedManager().waitUntilIdle();
        // The store can go only once the preview work above is idle, and it goes before the base
        // fixture is taken down, the reverse of the order in SetUp.
        CoreDataManager::resetSharedManager();
        ScreenFixture::TearDown();
    }
    // Builds a panel without an engine preset. The null preset together with true makes
    // settingsForTool create the set if none is stored; without the flag the look-up would return
    // null for a tool that has not been used yet. The set is handed over before the view loads,
    // and populate then fills in the bindings that the tests read.
    std::shared_ptr<ToolSettingsViewController> panelFor(const std::shared_ptr<Tool>& tool) {
        auto settings = ToolSettings::settingsForTool(tool, nullptr, true);
        auto panel = ToolSettingsViewController::toolSettingsViewControllerWithStyle("panel");
        panel->setToolSettings(settings);
        panel->loadViewIfNeeded();
        panel->populate();
        return panel;
    }
    // Reduces the bindings to their identifiers in display order, so one comparison checks both
    // which settings are listed and how they are sorted.
    static std::vector<std::string> identifiers(const std::vector<std::shared_ptr<ToolSettingBinding>>& bindings) {
        std::vector<std::string> ids;
        for (const auto& b : bindings) ids.push_back(b->identifier());
        return ids;
    }
    // Writes a picture only when LUMIGRA_TOOLS_RENDERS names a folder; otherwise it returns at
    // once and the test runs on without touching the disk. The panel is put in a window and laid
    // out at its preferred size first, so that the image has final frames.
    void render(ToolSettingsViewController& panel, const std::string& name) {
        const char* folder = std::getenv("LUMIGRA_TOOLS_RENDERS");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        const platform::Size size = panel.preferredSize();
        openWindow({{0, 0}, size}, panel.self<ToolSettingsViewController>());
        panel.view()->setFrame({{0, 0}, size});
        panel.view()->layoutIfNeeded();
        EXPECT_TRUE(platform::ViewRenderer::writePNG(*panel.view(), QString::fromStdString(std::string(folder) + "/" + name + ".png"), 2));
    }
    // Finds the pattern by the image of its first grain, not by a name or an index, so reordering
    // the categories doesn't matter. The test for empty grains has to come first because front()
    // on an empty list is undefined. Returns null if no pattern matches.
    std::shared_ptr<Pattern> dots() {
        for (const auto& category : PatternCategory::allPatternCategories())
            for (const auto& pattern : category->elements())
                if (!pattern->grains().empty() && pattern->grains().front()->paths.front() == "patterns/Dots.png") return pattern;
        return nullptr;
    }
};

TEST_F(ToolSettingsScreen, ABrushShowsItsSlidersAndBlendingThenItsSwitches) {
    auto panel = panelFor(brushTool("xmls/pencil.01.xml"));
    EXPECT_EQ(panel->tab(), std::optional<std::string>("default"));
    EXPECT_EQ(identifiers(panel->settings()),
              (std::vector<std::string>{"size", "opacity", "texture", "contrast", "compositingMode"}));
    EXPECT_EQ(panel->availableTabs(), (std::vector<std::string>{"default", "switch"}));
    render(*panel, "panel-brush-settings");
    // Selecting a tab changes what settings() returns and also records the tab for panels opened
    // later, which is checked two lines below.
    panel->selectTab("switch");
    EXPECT_EQ(identifiers(panel->settings()), (std::vector<std::string>{"textureEnabled", "colorBlending"}));
    EXPECT_EQ(ToolSettingsViewController::lastTab(), std::optional<std::string>("switch"));

    // The texture sliders follow their switch.
    auto textureEnabled = std::dynamic_pointer_cast<MultiStateToolSettingBinding>(panel->bindingFor("textureEnabled"));
    // State 0 is off and state 1 is on. The texture binding is looked up afresh after each choice,
    // so the checks see its current state.
    textureEnabled->choose(0);
    EXPECT_FALSE(panel->bindingFor("texture")->isEnabled());
    textureEnabled->choose(1);
    EXPECT_TRUE(panel->bindingFor("texture")->isEnabled());

    // The panel keeps the height of its tallest tab: the sample under the title, five rows
    // and the texture group's header.
    EXPECT_NEAR(panel->preferredSize().height, 55 + ToolSettingsViewController::kPreviewHeight + 36 + 5 * 47 + 20 + 90, 1e-9);
}

// The tabs take settings by kind: a pattern's tile crop is among the sliders, in its
// group, and the darkened edges among the switches; "scale" lists none, so it has no
// button, and a remembered "scale" is forgotten.
TEST_F(ToolSettingsScreen, APatternsCropIsAmongTheSlidersInItsGroup) {
    // Set before the panel is built, because the remembered tab is looked at while the panel is
    // being set up.
    ToolSettingsViewController::setLastTab(std::string("scale"));
    auto pattern = dots();
    ASSERT_NE(pattern, nullptr);
    auto panel = panelFor(pattern);
    EXPECT_EQ(panel->availableTabs(), (std::vector<std::string>{"default", "switch"}));
    EXPECT_EQ(panel->tab(), std::optional<std::string>("default"));
    // The panel shows "default" but does not record it: falling back clears the memory, and only a
    // real selection fills it again.
    EXPECT_EQ(ToolSettingsViewController::lastTab(), std::nullopt);
    EXPECT_TRUE(panel->settingsForTab("scale").empty());
    const auto sliders = identifiers(panel->settingsForTab("default"));
    const auto switches = identifiers(panel->settingsForTab("switch"));
    for (const char* id : {"patternCropScale", "patternCropHorizontalShift", "patternCropVerticalShift", "patternCropBlur"})
        EXPECT_NE(std::find(sliders.begin(), sliders.end(), id), sliders.end()) << id;
    EXPECT_NE(std::find(switches.begin(), switches.end(), "fillDarkenEdges"), switches.end());
    const auto crop = std::find_if(panel->groups().begin(), panel->groups().end(),
                                   [](const auto& g) { return g->firstIdentifier() == "patternCropScale"; });
    ASSERT_NE(crop, panel->groups().end());
    // A group adds its header height of 20 only to a tab that lists its settings. Given the
    // settings of the switches tab, the same group adds 0, so that tab gets no empty gap.
    EXPECT_EQ((*crop)->extraHeightForSettings(panel->settingsForTab("default")), 20);
    EXPECT_EQ((*crop)->extraHeightForSettings(panel->settingsForTab("switch")), 0) << "not on other tabs";
    EXPECT_EQ(switches.front(), "patternFillRatio");
    render(*panel, "panel-pattern-settings");
    // Besides showing the switches for the second picture, this selection is what the brush panel
    // at the end of the test picks up.
    panel->selectTab("switch");
    render(*panel, "panel-pattern-advanced");

    // A crop edit reaches the pattern and is stored.
    auto cropScale = std::dynamic_pointer_cast<FloatToolSettingBinding>(panel->bindingFor("patternCropScale"));
    // Position 48 snaps to 50, which stands for 150%. The false says that the drag is over, so
    // this one call both applies the value and saves it.
    cropScale->sliderMoved(48, false);
    EXPECT_FLOAT_EQ(pattern->cropSettings().scale, 150);
    EXPECT_EQ(cropScale->valueText(), "150%");
    EXPECT_FALSE(CoreDataManager::sharedManager().persistentContext()->hasChanges()) << "saved when the change was done";

    // The remembered tab outlives the panel: a brush opens on its switches.
    auto brushPanel = panelFor(brushTool("xmls/pen.01.xml"));
    // The tool and the panel are both new here, so the tab can only have come from the static
    // memory.
    EXPECT_EQ(brushPanel->tab(), std::optional<std::string>("switch"));
}

// The panel's "?" opens the settings help of the tool's case (the pattern's own settings
// group); cases without one show no "?". The short styles never show it.
TEST_F(ToolSettingsScreen, TheHelpButtonOpensTheCasesSettingsHelp) {
    auto patternCase = PatternCase::make();
    ASSERT_FALSE(patternCase->elements().empty());
    struct Case {
        const char* what;
        std::shared_ptr<Tool> tool;
        // Empty for a case without settings help; the checks below then expect a hidden button and
        // no opened group.
        std::optional<std::string> group;
    };
    const Case cases[] = {
        {"a pattern", std::dynamic_pointer_cast<Tool>(patternCase->elements().front()), "tools.pattern.settings"},
        {"a pastel", ToolCase::iPadToolCases().at("pastel")->defaultTool(), "tools.pastel"},
        {"a watercolour", ToolCase::iPadToolCases().at("watercolor")->defaultTool(), "tools.watercolor"},
        {"a pen", ToolCase::iPadToolCases().at("pen")->defaultTool(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.tool);
        auto panel = panelFor(c.tool);
        panel->layoutSettings();
        std::vector<std::string> opened;
        // Replaces the real presentation with a recorder, so the test sees which group was asked
        // for, and how often, without opening a help screen.
        panel->presentHelpGroup = [&](const std::string& group) { opened.push_back(group); };
        EXPECT_EQ(panel->helpGroupIdentifier(), c.group);
        EXPECT_EQ(panel->helpButton()->isHidden(), !c.group);
        // The event goes straight to the button and therefore arrives even when the button is
        // hidden. For the pen this shows that the action itself does nothing without a group, not
        // merely that nobody can reach it.
        panel->helpButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        EXPECT_EQ(opened, c.group ? std::vector<std::string>{*c.group} : std::vector<std::string>{});
    }
    // The pastel has a help group, as the table above shows, so a hidden button in the bar comes
    // from the style and not from the tool.
    auto settings = ToolSettings::settingsForTool(ToolCase::iPadToolCases().at("pastel")->defaultTool(), nullptr, true);
    auto bar = ToolSettingsViewController::toolSettingsViewControllerWithStyle("bar");
    bar->setToolSettings(settings);
    bar->loadViewIfNeeded();
    bar->populate();
    bar->layoutSettings();
    EXPECT_TRUE(bar->helpButton()->isHidden());
}

// Covers the two ways an edit gets saved: a menu choice at once, and a drag when it ends.
// Restarting the store at the end separates what was saved from what was merely held in memory.
TEST_F(ToolSettingsScreen, AMenuChoiceIsSavedAndADragSavesOnceAtItsEnd) {
    auto pattern = dots();
    auto panel = panelFor(pattern);
    auto grainMode = std::dynamic_pointer_cast<MultiStateToolSettingBinding>(panel->bindingFor("patternGrainMode"));
    ASSERT_NE(grainMode, nullptr);
    ASSERT_TRUE(grainMode->usesMenu()) << "six modes: a menu";
    auto menu = grainMode->menu();
    ASSERT_EQ(menu->children.size(), 6u);
    EXPECT_EQ(menu->children[0].state, platform::MenuAction::State::On) << "the current mode carries the check mark";
    // The place in the menu is not the stored value: the entry at index 2 carries mode 5. Code
    // that wrote the index into the pattern would fail the next check.
    menu->children[2].handler();  // "Multiply"
    EXPECT_EQ(pattern->grainMode(), 5);

    auto scale = std::dynamic_pointer_cast<FloatToolSettingBinding>(panel->bindingFor("fillScale"));
    // With true the drag is still going on: the value is already applied to the set, but the
    // context keeps it as an unsaved change.
    scale->sliderMoved(30, true);
    EXPECT_TRUE(scale->isTracking());
    EXPECT_TRUE(CoreDataManager::sharedManager().persistentContext()->hasChanges()) << "nothing saved mid-drag";
    // The last move carries the final position and ends the tracking. Only this value, 40, should
    // be found in the store later, not the 30 from the middle of the drag.
    scale->sliderMoved(40, false);
    EXPECT_FALSE(scale->isTracking());

    restartStore();
    // No preset and no create flag are passed, so this finds a stored set or returns null; it
    // cannot quietly make a new one with default values.
    auto stored = ToolSettings::settingsForTool(pattern);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->valueOf("patternGrainMode"), 5.0) << "the menu's choice survived a restart";
    // Position 40 of 100 stands for 25 + 0.4 * 175 = 95%, which is stored as (95 - 25) / 175 =
    // 0.4.
    EXPECT_NEAR(*stored->valueOf("fillScale"), (25 + 0.4 * 175 - 25) / 175, 1e-9);
}

TEST_F(ToolSettingsScreen, ChangingTheBlendingShowsItsToast) {
    auto panel = panelFor(brushTool("xmls/pen.01.xml"));
    std::vector<std::string> toasts;
    // Collects just the titles; the second argument of the toast is ignored.
    panel->presentToast = [&](const std::string& title, const std::string&) { toasts.push_back(title); };
    auto blending = std::dynamic_pointer_cast<MultiStateToolSettingBinding>(panel->bindingFor("compositingMode"));
    ASSERT_NE(blending, nullptr);
    // Three states make a full circle, so the third tap has to come back to Normal, and each tap
    // has to give exactly one toast.
    blending->toggle();
    blending->toggle();
    blending->toggle();
    EXPECT_EQ(toasts, (std::vector<std::string>{"Darken", "Overlay", "Normal"}));
    // A stored lighten mode shows as the darken state; a tap from there goes to overlay.
    panel->toolSettings()->setSettingValue("compositingMode", 2);
    blending->reloadSetting();
    EXPECT_EQ(blending->index(), 1u);
}

// The bar, the pop-up and the sliders pop-up list the two short settings of the tool (a
// pattern fill's opacity and scale instead of a brush's), the sliders pop-up one down the
// right edge and one along the bottom, then the blending unless the tool erases or smudges.
TEST_F(ToolSettingsScreen, TheShortStylesListTheTwoSettingsAndTheSlidersPopUpItsBlending) {
    struct Case {
        const char* style;
        std::shared_ptr<Tool> tool;
        std::vector<std::string> identifiers;
    };
    const auto& cases = ToolCase::iPadToolCases();
    auto pencil = brushTool("xmls/pencil.01.xml");
    const Case table[] = {
        {"bar", pencil, {"opacity", "size"}},
        {"popup", pencil, {"opacity", "size"}},
        {"sliderspopup", cases.at("pen")->defaultTool(), {"opacity", "size", "compositingMode"}},
        {"sliderspopup", cases.at("eraser")->defaultTool(), {"opacity", "size"}},
        {"sliderspopup", cases.at("smudge")->defaultTool(), {"opacity", "size"}},
        {"bar", dots(), {"fillOpacity", "fillScale"}},
        {"sliderspopup", dots(), {"fillOpacity", "fillScale", "compositingMode"}},
    };
    for (const Case& c : table) {
        ASSERT_NE(c.tool, nullptr) << c.style;
        auto screen = ToolSettingsViewController::toolSettingsViewControllerWithStyle(c.style);
        screen->setToolSettings(ToolSettings::settingsForTool(c.tool, nullptr, true));
        screen->loadViewIfNeeded();
        screen->populate();
        EXPECT_FALSE(screen->tab().has_value()) << c.style << ": no tabs";
        EXPECT_EQ(identifiers(screen->settings()), c.identifiers) << c.style << " " << c.identifiers.front();
        if (std::string(c.style) == "sliderspopup") {
            // The variant goes with the place in the list: the first setting, an opacity, stands
            // at the right edge and the second, a size or scale, along the bottom. Changing the
            // order of the list would swap the two sliders.
            EXPECT_EQ(screen->settings()[0]->variant, std::optional<std::string>("right"));
            EXPECT_EQ(screen->settings()[1]->variant, std::optional<std::string>("bottom"));
        }
    }
    // A stored darken (1) shows as the pop-up's Darken state (5).
    auto settings = ToolSettings::settingsForTool(cases.at("pen")->defaultTool(), nullptr, true);
    // Stored before the pop-up exists, so the mapping from 1 to 5 has to happen when the binding
    // is first filled, without a reload.
    settings->setSettingValue("compositingMode", 1);
    auto popUp = ToolSettingsViewController::toolSettingsViewControllerWithStyle("sliderspopup");
    popUp->setToolSettings(settings);
    popUp->loadViewIfNeeded();
    popUp->populate();
    auto blending = std::dynamic_pointer_cast<MultiStateToolSettingBinding>(popUp->bindingFor("compositingMode"));
    ASSERT_TRUE(blending);
    // Goes through the index to the state's own value, since the position of Darken among the
    // pop-up's states is of no interest here.
    EXPECT_EQ(blending->states()[blending->index()].value, 5);
}

// An unknown style gives null, so a caller has to check before using the layout. The bar's setting
// height depends on the length passed in, 42 for 568 and 50 for 844, while the pop-up comes to 200
// by 200 even with nothing to list.
TEST(ToolSettingsLayouts, SizeByStyle) {
    EXPECT_EQ(ToolSettingsLayout::layoutForStyle("unknown"), nullptr);
    EXPECT_EQ(ToolSettingsLayout::layoutForStyle("bar")->settingHeight(568), 42);
    EXPECT_EQ(ToolSettingsLayout::layoutForStyle("bar")->settingHeight(844), 50);
    const auto popup = ToolSettingsLayout::layoutForStyle("popup")->preferredContentSize(0, {}, {});
    EXPECT_EQ(popup.width, 200);
    EXPECT_EQ(popup.height, 200);
}

}  // namespace
}  // namespace lumigra::testing

namespace lumigra::testing {
namespace {

// Fixture for a panel shown over a host screen. It needs the same fresh store and cleared tab, but
// places the panel through a presenter instead of making it the content of the window.
class ToolSettingsPresented : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        freshStore();
        ToolSettingsViewController::setLastTab(std::nullopt);
    }
    void TearDown() override {
        // Edits of a pattern ask for previews: they are written before the test ends.
        PatternPreviewManager::sharedManager().waitUntilIdle();
        // Pending previews have finished by now, so dropping the store cannot pull it away from
        // under them.
        CoreDataManager::resetSharedManager();
        ScreenFixture::TearDown();
    }
};

TEST_F(ToolSettingsPresented, ThePanelSlidesInAtTheRightAndLeavesWhenDone) {
    auto host = openWindow({{0, 0}, {1024, 768}});
    host->view()->setBackgroundColor(platform::ViewColor::gray(0.85));
    auto panel = ToolSettingsViewController::toolSettingsViewControllerWithStyle("panel");
    panel->setToolSettings(ToolSettings::settingsForTool(brushTool("xmls/pen.01.xml"), nullptr, true));
    panel->loadViewIfNeeded();
    panel->populate();
    auto presenter = ChildPresenter::presenterWithPresentingViewController<ToolSettingsPanelPresenter>(host, panel, nullptr);
    bool dismissed = false;
    // The panel only reports that it wants to close; taking it off the screen is left to this
    // handler. It captures by reference, so presenter and dismissed have to live as long as the
    // panel can be tapped.
    panel->dismissHandler = [&](ToolSettingsViewController&) {
        presenter->dismissAnimated(false);
        dismissed = true;
    };
    // Without animation the panel is at its final place right after the layout pass, and its frame
    // can be measured without waiting.
    presenter->presentAnimated(false);
    window->layoutIfNeeded();
    const platform::Rect frame = panel->view()->frame();
    // The right edge is the origin plus the width, so this checks the gap to the 1024 point wide
    // window independently of the panel's own width.
    EXPECT_NEAR(frame.origin.x + frame.size.width, 1024 - ToolSettingsPanelPresenter::kEdgeMargin, 0.5);
    EXPECT_NEAR(frame.size.width, 320, 0.5);
    EXPECT_NEAR(frame.origin.y, ToolSettingsPanelPresenter::kTopMargin, 0.5);
    if (const char* folder = std::getenv("LUMIGRA_TOOLS_RENDERS")) {
        std::filesystem::create_directories(folder);
        platform::ViewRenderer::writePNG(*host->view(), QString::fromStdString(std::string(folder) + "/panel-over-screen.png"));
    }
    // "Done" closes it.
    tap({frame.origin.x + frame.size.width - 40, frame.origin.y + 27});
    // The tap lands 40 points in from the panel's right edge and 27 below its top, measured from
    // the real frame so that it follows the margins.
    EXPECT_TRUE(dismissed);
    // The flag alone would only show that the handler ran; the missing superview shows that the
    // presenter really removed the panel.
    EXPECT_EQ(panel->view()->superview(), nullptr);
}

}  // namespace
}  // namespace lumigra::testing
