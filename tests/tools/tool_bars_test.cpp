// The tool bars on a real canvas screen: picking cases and tools loads their presets into
// the engine's finger and pencil slots as the finger action says, the loaded tool's stored
// settings reach its preset (and come back after a reload), the tool panel's anchor and
// rows, the compact bar below 600 points and back, the keys, and renders to look at.

#include "InstalledHelp.h"
#include "ToolsTestSupport.h"

#include "app/language/LocalizationManager.h"
#include "app/stylus/StylusesManager.h"
#include "canvas/layerspanel/LayerRowView.h"
#include "canvas/layerspanel/LayersViewController.h"
#include "canvas/screen/CanvasChrome.h"
#include "canvas/support/CanvasScreenFixture.h"
#include "canvas/support/TestPanels.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/PencilWatch.h"
#include "platform/view/controls/Button.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/render/ViewRenderer.h"
#include "app/config/Config.h"
#include "app/help/HelpBubble.h"
#include "app/help/HelpCounters.h"
#include "app/help/HelpGroup.h"
#include "ui/screens/help/HelpServices.h"
#include "tools/panel/ToolButton.h"
#include "tools/panel/ToolPanelButton.h"
#include "tools/screen/FloatToolSettingBinding.h"
#include "ui/controls/Slider.h"
#include "tools/screen/MultiStateToolSettingBinding.h"
#include "tools/screen/ToolSettingsPanelPresenter.h"
#include "tools/screen/ToolSampleView.h"
#include "tools/screen/ToolSettingsViewController.h"
#include "tools/panel/ToolChooserNotifications.h"
#include "tools/panel/ToolChooserViewController.h"
#include "tools/toolbar/CompactCasePanelViewController.h"
#include "tools/panel/ToolPanelViewController.h"
#include "tools/settings/StoredToolSettings.h"
#include "tools/sketch/ToolSketchMaker.h"
#include "tools/fill/TextOverlayViewController.h"
#include "tools/fill/TextOverlays.h"
#include "tools/patterns/Text.h"
#include "tools/toolbar/CompactToolBarViewController.h"
#include "tools/toolbar/TextToolBarViewController.h"
#include "tools/toolbar/ToolBarViewController.h"
#include "tools/toolbar/ToolCaseButton.h"
#include "platform/graphics/Font.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/DragDownToClose.h"
#include "platform/view/input/TouchSequencer.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <fstream>
#include <limits>
#include <optional>

namespace lumigra::testing {
namespace {

class ToolBars : public CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        ToolSettings::registerEntities();
        CoreDataManager::resetSharedManager();
        StoredToolSettings::install();
    }
    void TearDown() override {
        ToolSketchMaker::shared().waitUntilIdle();
        CanvasScreenTest::TearDown();
        CoreDataManager::resetSharedManager();
    }
    // A narrow window's compact bars with the pen's case picked; the rulers' case, or
    // none (with a failure) when the bars are not the compact ones.
    std::shared_ptr<RulerCase> showCompactBarsOnThePen() {
        showBars(420, 700);
        EXPECT_TRUE(bar && bar->isCompact());
        if (!bar || !bar->isCompact()) return nullptr;
        if (bar->selectedIdentifier() != "pen") loading([&] { bar->selectCase("pen"); });
        settle();
        return std::dynamic_pointer_cast<RulerCase>(ToolCase::currentToolCases().at("rulers"));
    }
    // A new drawing on a screen with the tool bars, in a window of that size.
    void showBars(double width, double height) {
        const auto url = folder / "Bars.lmz";
        ASSERT_TRUE(createSync(url).document);
        show(openSync(url).document, [&](CanvasViewController& s) { bar = ToolBarViewController::install(s); });
        resize(width, height);
    }
    void resize(double width, double height) {
        window->setFrame(platform::Rect(0, 0, width, height));
        window->layoutIfNeeded();
        frames(2);
    }
    // Runs until a tool load started by `action` is back on the main queue.
    void loading(const std::function<void()>& action) {
        auto loaded = std::make_shared<bool>(false);
        screen->tools().toolDidLoadObserver = [loaded] { *loaded = true; };
        action();
        EXPECT_TRUE(pumpUntil([&] { return *loaded; }));
        screen->tools().toolDidLoadObserver = nullptr;
    }
    // Picks the case (its tool loaded), opens its settings panel and answers the panel's
    // screen, null when none came up.
    std::shared_ptr<ToolSettingsViewController> openSettingsPanel(const std::string& toolCase) {
        if (bar->selectedIdentifier() != toolCase) loading([&] { bar->tapCase(toolCase); });
        bar->toggleToolSettings();
        frames(20);
        auto presenter = screen->presenters().presenter(CanvasPanelKinds::toolSettings, "panel");
        return presenter ? std::dynamic_pointer_cast<ToolSettingsViewController>(presenter->childViewController())
                         : nullptr;
    }
    // Lets loads already under way finish.
    void settle() {
        platform::RunLoop::main().runUntil([] { return false; }, 0.5);
    }
    std::string slotPreset(EnginePreset* (*slot)(EngineCanvas*)) {
        return canvasSynchronized(canvas(), [&] {
            EnginePreset* preset = slot(canvas());
            return preset && preset->cacheName ? *preset->cacheName : std::string();
        });
    }
    static std::string defaultPath(const std::string& id) {
        auto tool = std::dynamic_pointer_cast<BasicTool>(ToolCase::iPadToolCases().at(id)->defaultTool());
        return tool ? tool->path() : "";
    }
    float stylusSize() {
        return canvasSynchronized(canvas(), [&] { return presetGetSize(canvasGetStylusTool(canvas())); });
    }
    void render(const std::string& name) {
        const char* folder = std::getenv("LUMIGRA_TOOLS_RENDERS");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        platform::FrameClock::shared().advanceFrames(30);
        window->layoutIfNeeded();
        EXPECT_TRUE(platform::ViewRenderer::writePNG(*screen->view(),
                                                     QString::fromStdString(std::string(folder) + "/" + name + ".png")));
    }

    std::shared_ptr<ToolBarViewController> bar;
};

TEST_F(ToolBars, EachCaseLoadsIntoTheSlotsTheFingerActionGivesIt) {
    showBars(1024, 768);
    ASSERT_FALSE(bar->isCompact());
    const std::string eraser = defaultPath("eraser");
    struct Situation {
        std::optional<std::string> stylus;
        const char* fingerAction;
    };
    const Situation situations[] = {{std::nullopt, "Nothing"}, {"apple", "Tool without pressure"}, {"apple", "Eraser"},
                                    {"apple", "Nothing"}};
    for (const Situation& s : situations) {
        StylusesManager::sharedManager().setCurrentStylusIdentifier(s.stylus);
        StylusesManager::sharedManager().setCurrentFingerAction(s.fingerAction);
        settle();  // each change loads the tool again
        for (const char* id : {"pen", "pencil", "marker", "brush", "pastel", "watercolor", "airbrush", "eraser", "smudge",
                               "cutter"}) {
            // From another case, so the tap loads.
            if (bar->selectedIdentifier() == id) loading([&] { bar->tapCase(id == std::string("pen") ? "pencil" : "pen"); });
            loading([&] { bar->tapCase(id); });
            const std::string tool = defaultPath(id);
            const bool fingerFollows = !s.stylus || std::string(s.fingerAction) == "Tool without pressure";
            const std::string finger = fingerFollows ? tool : std::string(s.fingerAction) == "Eraser" ? eraser : "";
            EXPECT_EQ(slotPreset(canvasGetStylusTool), tool) << id << " / " << s.fingerAction;
            EXPECT_EQ(slotPreset(canvasGetFingerTool), finger) << id << " / " << s.fingerAction;
            EXPECT_EQ(bar->buttonFor(id)->state(), ToolCaseButton::Selected) << id;
        }
    }
}

TEST_F(ToolBars, ANewStylusOrFingerActionLoadsTheToolAgain) {
    showBars(1024, 768);
    loading([&] { StylusesManager::sharedManager().setCurrentStylusIdentifier("apple"); });
    loading([&] { StylusesManager::sharedManager().setCurrentFingerAction("Eraser"); });
    EXPECT_EQ(slotPreset(canvasGetFingerTool), defaultPath("eraser"));
    EXPECT_EQ(slotPreset(canvasGetStylusTool), defaultPath("pen"));
    loading([&] { StylusesManager::sharedManager().setCurrentFingerAction("Tool without pressure"); });
    EXPECT_EQ(slotPreset(canvasGetFingerTool), defaultPath("pen"));
}

TEST_F(ToolBars, QuickPicksEndWithTheLastOneLoaded) {
    showBars(1024, 768);
    for (int round = 0; round < 5; ++round) {
        for (const char* id : {"marker", "watercolor", "brush", "pencil"}) bar->tapCase(id);
        loading([&] { bar->tapCase("eraser"); });
        settle();
        EXPECT_EQ(slotPreset(canvasGetStylusTool), defaultPath("eraser")) << round;
        loading([&] { bar->tapCase("pen"); });
    }
}

TEST_F(ToolBars, ASecondTapOpensTheCasePanelWhoseRowPicksTheTool) {
    showBars(1024, 768);
    loading([&] { bar->tapCase("marker"); });
    EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::toolChooser, "marker"));
    bar->tapCase("marker");
    frames(20);
    auto presenter = screen->presenters().presenter(CanvasPanelKinds::toolChooser, "marker");
    ASSERT_TRUE(presenter);
    EXPECT_EQ(bar->buttonFor("marker")->state(), ToolCaseButton::Open);
    auto panel = std::dynamic_pointer_cast<ToolPanelViewController>(presenter->childViewController());
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->rows().size(), 2u);
    EXPECT_EQ(panel->rows()[0]->buttonState(), 1);  // the current tool
    // The rows get their samples off the main thread.
    ASSERT_TRUE(pumpUntil([&] { return !panel->rows()[1]->sample().isNull(); }));
    render("tool-panel-marker");
    loading([&] { panel->selectRow(1); });
    EXPECT_EQ(slotPreset(canvasGetStylusTool), "xmls/marker.02.xml");
    frames(30);
    EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::toolChooser, "marker"));
    // The case keeps its tool: back from another case it is loaded again.
    loading([&] { bar->tapCase("pen"); });
    loading([&] { bar->tapCase("marker"); });
    EXPECT_EQ(slotPreset(canvasGetStylusTool), "xmls/marker.02.xml");
    // A further tap on the open case closes its panel.
    bar->tapCase("marker");
    frames(20);
    EXPECT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::toolChooser, "marker"));
    bar->tapCase("marker");
    frames(20);
    EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::toolChooser, "marker"));
}

TEST_F(ToolBars, TheLoadedToolIsBoundToItsStoredSettings) {
    showBars(1024, 768);
    loading([&] { bar->tapCase("pencil"); });
    ASSERT_TRUE(screen->tools().toolSettings);
    screen->tools().toolSettings->setValue("size", 0.8);
    EXPECT_NEAR(stylusSize(), 0.8, 1e-6);
    // "]" and "[" step the size.
    bar->stepToolSize(+1);
    EXPECT_NEAR(stylusSize(), 0.85, 1e-6);
    bar->stepToolSize(-1);
    bar->stepToolSize(-1);
    EXPECT_NEAR(stylusSize(), 0.75, 1e-6);
    // Another tool unbinds them; the pencil comes back with its stored size.
    loading([&] { bar->tapCase("pen"); });
    EXPECT_GT(std::abs(stylusSize() - 0.75), 1e-3);
    loading([&] { bar->tapCase("pencil"); });
    EXPECT_NEAR(stylusSize(), 0.75, 1e-6);
    // After a restart of the store too.
    CoreDataManager::resetSharedManager();
    loading([&] { screen->tools().loadToolInBackground(true); });
    EXPECT_NEAR(stylusSize(), 0.75, 1e-6);
    // The settings panel opens through the registry and lists the bound settings.
    bar->toggleToolSettings();
    frames(20);
    EXPECT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, "panel"));
    render("tool-settings-over-canvas");
    bar->toggleToolSettings();
    frames(20);
    EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, "panel"));
}

// The settings panel lists its place on the trailing edge among the constraints a pinned
// colour bar shifts, so a pinned bar pushes it inwards by the bar's width.
TEST_F(ToolBars, TheSettingsPanelMakesRoomForAPinnedColourBar) {
    showBars(1024, 768);
    loading([&] { bar->tapCase("pencil"); });
    auto& sticky = screen->presenters().stickyColorBarConstraints();
    // Stands for a pinned bar: every joining constraint is shifted by its width.
    sticky.joined = [](const std::shared_ptr<platform::LayoutConstraint>& c) { c->setConstant(c->constant() + 50); };
    bar->toggleToolSettings();
    frames(20);
    auto presenter = screen->presenters().presenter(CanvasPanelKinds::toolSettings, "panel");
    ASSERT_TRUE(presenter);
    EXPECT_EQ(sticky.constraints().size(), 1u);
    auto view = presenter->childViewController()->view();
    const auto frame = view->convertRectTo(view->bounds(), screen->view().get());
    EXPECT_NEAR(frame.origin.x + frame.size.width, 1024 - ToolSettingsPanelPresenter::kEdgeMargin - 50, 0.5);
    // Unpinned: the constraint goes back by the width and the panel to its edge.
    for (const auto& c : sticky.constraints()) c->setConstant(c->constant() - 50);
    screen->view()->layoutIfNeeded();
    frames(2);
    const auto back = view->convertRectTo(view->bounds(), screen->view().get());
    EXPECT_NEAR(back.origin.x + back.size.width, 1024 - ToolSettingsPanelPresenter::kEdgeMargin, 0.5);
}

// What a long press and a double tap on a case open, the sliders button's bar, and the
// pop-up the bar's sliders show while dragged.
TEST_F(ToolBars, ALongPressOpensTheSlidersPopUpADoubleTapErasesTheSlidersButtonTheBar) {
    showBars(1024, 768);
    loading([&] { bar->tapCase("pencil"); });
    auto shownSettings = [&](const std::string& style) -> std::vector<std::string> {
        auto presenter = screen->presenters().presenter(CanvasPanelKinds::toolSettings, style);
        auto panel = presenter ? std::dynamic_pointer_cast<ToolSettingsViewController>(presenter->childViewController())
                               : nullptr;
        std::vector<std::string> ids;
        if (panel)
            for (const auto& b : panel->settings()) ids.push_back(b->identifier());
        return ids;
    };

    // A long press selects the case, loads it, and opens its sliders beside the button.
    loading([&] { bar->buttonFor("marker")->longPress(); });
    frames(20);
    EXPECT_EQ(bar->selectedIdentifier(), "marker");
    EXPECT_EQ(slotPreset(canvasGetStylusTool), defaultPath("marker"));
    EXPECT_EQ(shownSettings("sliderspopup"), (std::vector<std::string>{"opacity", "size", "compositingMode"}));
    auto popUp = screen->presenters().presenter(CanvasPanelKinds::toolSettings, "sliderspopup");
    const platform::Rect button = bar->buttonFor("marker")->convertRectTo(bar->buttonFor("marker")->bounds(), screen->view().get());
    EXPECT_NEAR(popUp->childViewController()->view()->frame().origin.x, button.origin.x + button.size.width + 1, 0.5)
        << "beside the button it was opened from";
    render("tool-sliders-popup");
    bar->buttonFor("marker")->longPress();
    frames(20);
    EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, "sliderspopup")) << "a toggle";
    // The eraser has no blending to choose.
    loading([&] { bar->buttonFor("eraser")->longPress(); });
    frames(20);
    EXPECT_EQ(shownSettings("sliderspopup"), (std::vector<std::string>{"opacity", "size"}));

    // A double tap asks to erase the layer; cancelled nothing changes, confirmed the
    // drawing case comes back.
    std::vector<std::string> answers{"Cancel", "Erase"};
    int asked = 0;
    screen->feedback().presentChoices = [&](const std::string& title, const std::string&, std::vector<AlertChoice> choices) {
        EXPECT_EQ(title, "Erase layer");
        const std::string answer = answers[std::size_t(asked++)];
        for (auto& choice : choices)
            if (choice.title == answer && choice.handler) choice.handler();
    };
    bar->buttonFor("eraser")->doubleTap();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(bar->selectedIdentifier(), "eraser");
    loading([&] { bar->buttonFor("eraser")->doubleTap(); });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(bar->selectedIdentifier(), "marker");
    EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, "sliderspopup"))
        << "another case takes its sliders away";

    // The sliders button: size and opacity along the right edge, staying while painting.
    bar->toggleSettingsBar();
    frames(20);
    EXPECT_EQ(shownSettings("bar"), (std::vector<std::string>{"opacity", "size"}));
    auto barPresenter = screen->presenters().presenter(CanvasPanelKinds::toolSettings, "bar");
    const platform::Rect frame = barPresenter->childViewController()->view()->frame();
    EXPECT_NEAR(frame.origin.x + frame.size.width, 1024 - 5, 0.5);
    barPresenter->closeForCanvasState(kCanvasStrokeTrigger);
    EXPECT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, "bar"));
    // Dragging one of its sliders shows the pop-up; letting go closes it a moment later,
    // and grabbing the other slider at once keeps it.
    auto barScreen = std::dynamic_pointer_cast<ToolSettingsViewController>(barPresenter->childViewController());
    auto opacity = std::dynamic_pointer_cast<FloatToolSettingBinding>(barScreen->bindingFor("opacity"));
    auto size = std::dynamic_pointer_cast<FloatToolSettingBinding>(barScreen->bindingFor("size"));
    opacity->sliderMoved(40, true);
    frames(20);
    auto popUpPresenter = screen->presenters().presenter(CanvasPanelKinds::toolSettings, "popup");
    ASSERT_TRUE(popUpPresenter);
    EXPECT_EQ(shownSettings("popup"), (std::vector<std::string>{"opacity", "size"}));
    render("tool-settings-bar-and-popup");
    opacity->sliderMoved(40, false);
    size->sliderMoved(60, true);
    platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(screen->presenters().presenter(CanvasPanelKinds::toolSettings, "popup"), popUpPresenter);
    size->sliderMoved(60, false);
    EXPECT_TRUE(pumpUntil([&] { return !screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, "popup"); }));
    bar->toggleSettingsBar();
    frames(20);
    EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, "bar"));
}

// Picking the cutter shows its bubble, which says how to cut.
TEST_F(ToolBars, TheCutterShowsItsHelpBubbleOnce) {
    InstalledHelp help;
    showBars(1024, 768);
    ViewControllerUtils::dismissHelpBubble(*screen);
    HelpBubble::resetPreventsDisplay();
    loading([&] { bar->tapCase("cutter"); });
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::optional<std::string>("canvas.cutter"));
    ViewControllerUtils::dismissHelpBubble(*screen);
    HelpBubble::resetPreventsDisplay();
    loading([&] { bar->tapCase("pencil"); });
    loading([&] { bar->tapCase("cutter"); });
    EXPECT_NE(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::optional<std::string>("canvas.cutter"))
        << "shown as often as the help list allows: once";
}

// A compact tool panel and the settings panel close when dragged down, however slowly
// (a pointer's drag is no quick swipe); a short drag lets them slide back. The tool
// panel's rows still take taps; a drag that starts on a slider of the settings is the
// slider's.
TEST_F(ToolBars, PanelsCloseWhenDraggedDown) {
    auto drag = [&](platform::Point from, double down, double seconds) {
        platform::TouchSequencer touches(window);
        touches.down(1, from);
        const int steps = 20;
        for (int i = 1; i <= steps; ++i) {
            platform::FrameClock::shared().advance(seconds / steps);
            touches.move(1, {from.x, from.y + down * i / steps});
            frames(1);
        }
        touches.up(1);
        frames(30);
    };
    auto inWindow = [](const platform::View& view, double x, double y) {
        return view.convertPointTo({x, y}, nullptr);
    };
    showBars(420, 700);
    loading([&] { bar->selectCase("pencil"); });
    settle();
    auto openToolPanel = [&] {
        bar->toggleToolPanel();
        frames(20);
        auto presenter = screen->presenters().presenter(CanvasPanelKinds::compactPanel);
        return presenter ? std::dynamic_pointer_cast<ToolPanelViewController>(presenter->childViewController()) : nullptr;
    };
    auto panel = openToolPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->dragDownToClose());
    EXPECT_TRUE(panel->dragDownToClose()->isEnabled());
    drag(inWindow(*panel->view(), 150, 30), 30, 1);
    EXPECT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::compactPanel)) << "a short drag";
    EXPECT_EQ(panel->view()->transform().ty, 0) << "slid back";
    drag(inWindow(*panel->view(), 150, 100), 150, 1.5);
    EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::compactPanel)) << "a long slow drag from a row";

    resize(1024, 768);
    auto settings = openSettingsPanel("pencil");
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->dragDownToClose());
    EXPECT_TRUE(settings->dragDownToClose()->isEnabled());
    auto slider = std::dynamic_pointer_cast<FloatToolSettingBinding>(settings->settings().front());
    ASSERT_TRUE(slider);
    drag(inWindow(*slider->slider(), slider->slider()->bounds().size.width / 2, slider->slider()->bounds().size.height / 2),
         200, 1.5);
    EXPECT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, "panel")) << "the slider's drag";
    drag(inWindow(*settings->view(), 60, 20), 200, 1.5);
    EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, "panel"));
    EXPECT_FALSE(DragDownToClose::closes(59, 0, 100)) << "not far enough";
    EXPECT_TRUE(DragDownToClose::closes(25, 900, 400)) << "thrown";
    EXPECT_FALSE(DragDownToClose::closes(10, 900, 400)) << "a click that slipped";
}

// The cases that offer help show a "?" in their panel that opens the case's help group;
// the others hide it.
TEST_F(ToolBars, TheToolPanelsHelpButtonOpensTheCasesHelpGroup) {
    showBars(1024, 768);
    std::vector<std::string> groups;
    screen->feedback().presentHelpGroup = [&](const std::string& group) { groups.push_back(group); };
    struct Case {
        const char* toolCase;
        std::optional<std::string> group;  // none: no "?"
    };
    for (const Case& c : {Case{"cutter", "tools.cutter"}, Case{"pastel", "tools.pastel"}, Case{"smudge", "tools.smudge"},
                          Case{"watercolor", "tools.watercolor"}, Case{"pen", std::nullopt}}) {
        SCOPED_TRACE(c.toolCase);
        loading([&] { bar->tapCase(c.toolCase); });
        bar->tapCase(c.toolCase);
        frames(20);
        auto presenter = screen->presenters().presenter(CanvasPanelKinds::toolChooser, c.toolCase);
        ASSERT_TRUE(presenter);
        auto panel = std::dynamic_pointer_cast<ToolPanelViewController>(presenter->childViewController());
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->helpButton()->isHidden(), !c.group);
        EXPECT_FALSE(panel->dragDownToClose()->isEnabled()) << "beside the tool bar it stays put";
        groups.clear();
        panel->helpButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        EXPECT_EQ(groups, c.group ? std::vector<std::string>{*c.group} : std::vector<std::string>{});
        bar->tapCase(c.toolCase);
        frames(20);
    }
}

// Bubbles that come with a tool: the wet watercolour's as it loads, the pastel's and the
// pattern's with the full settings panel.
TEST_F(ToolBars, ToolsBringTheirBubbles) {
    InstalledHelp help;
    showBars(1024, 768);
    ViewControllerUtils::dismissHelpBubble(*screen);
    HelpBubble::resetPreventsDisplay();
    loading([&] { bar->tapCase("watercolor"); });
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::optional<std::string>("tools.watercolor-wet"));
    ViewControllerUtils::dismissHelpBubble(*screen);
    frames(20);
    loading([&] { bar->tapCase("pastel"); });
    ViewControllerUtils::dismissHelpBubble(*screen);
    frames(20);
    bar->toggleToolSettings();
    frames(20);
    EXPECT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, "panel"));
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::optional<std::string>("canvas.pastel"));
}

// The tool bar follows a pan between shown (offset 0) and hidden (minus its width): when
// the finger lifts it slides to the side that offset plus velocity points to, announcing
// the slide only when the side changed, and zen mode follows. hide and show slide it too.
TEST_F(ToolBars, TheToolBarSlidesAsThePanSays) {
    showBars(1024, 768);
    std::vector<std::string> notes;
    std::vector<platform::NotificationObserver> observers;
    for (const char* name : {ToolBarViewController::kWillShowNotification, ToolBarViewController::kWillHideNotification,
                             ToolBarViewController::kDidShowNotification, ToolBarViewController::kDidHideNotification})
        observers.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            name, bar.get(), [&notes](const platform::Notification& note) { notes.push_back(note.name); }));
    const double hidden = ToolBarViewController::hiddenLeadingOffset();
    EXPECT_EQ(hidden, -ToolBarViewController::kBarWidth);
    using G = platform::GestureState;
    const std::vector<std::string> hides{"ToolCaseChooserWillHideNotification", "ToolCaseChooserDidHideNotification"};
    const std::vector<std::string> shows{"ToolCaseChooserWillShowNotification", "ToolCaseChooserDidShowNotification"};
    struct Case {
        const char* what;
        bool startHidden;
        std::vector<double> moves;
        double velocity;
        bool hiddenAfter;
        std::vector<std::string> notes;
    };
    for (const Case& c : {Case{"pushed all the way, let go still", false, {-20, -100}, 0, false, {}},
                          Case{"a flick towards the edge", false, {-30}, -500, true, hides},
                          Case{"a slow drag past the edge", false, {-50}, -20, true, hides},
                          Case{"from hidden, a little way out", true, {10}, 0, false, shows},
                          Case{"from hidden, out and flicked back", true, {40}, -300, true, {}}}) {
        SCOPED_TRACE(c.what);
        if (c.startHidden) bar->hide(false);
        else bar->show(false);
        frames(20);
        notes.clear();
        double expected = c.startHidden ? hidden : 0, left = 0;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            left = bar->pan(i == 0 ? G::Began : G::Changed, c.moves[i], 0);
            const double wanted = expected + c.moves[i];
            expected = std::clamp(wanted, hidden, 0.0);
            EXPECT_DOUBLE_EQ(bar->leadingOffset(), expected) << "the bar follows the finger";
            EXPECT_DOUBLE_EQ(left, wanted - expected) << "what the bar could not follow stays with the finger";
        }
        bar->pan(G::Ended, 0, c.velocity);
        frames(30);
        EXPECT_EQ(bar->isHidden(), c.hiddenAfter);
        EXPECT_DOUBLE_EQ(bar->leadingOffset(), c.hiddenAfter ? hidden : 0);
        EXPECT_DOUBLE_EQ(bar->regularBar()->frame().origin.x, bar->leadingOffset());
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(screen->chrome().isZenModeEnabled(), c.hiddenAfter) << "zen mode follows";
    }
    // The entry points: nothing when already there.
    bar->show(false);
    frames(20);
    notes.clear();
    bar->show(false);
    EXPECT_TRUE(notes.empty());
    bar->hide(true);
    frames(30);
    EXPECT_EQ(notes, hides);
    EXPECT_TRUE(bar->isHidden());
    // Leaving zen mode brings the bar back.
    screen->chrome().setZenModeEnabled(true);
    frames(5);
    screen->chrome().setZenModeEnabled(false);
    frames(30);
    EXPECT_FALSE(bar->isHidden());
}

TEST_F(ToolBars, KeysSelectCasesAndTheEraserToggles) {
    showBars(1024, 768);
    auto press = [&](const std::string& input) {
        for (const auto& command : screen->keyCommands())
            if (command->input == input && command->modifierFlags == 0) {
                command->action(*command);
                return true;
            }
        return false;
    };
    loading([&] { ASSERT_TRUE(press("w")); });
    EXPECT_EQ(bar->selectedIdentifier(), "watercolor");
    loading([&] { ASSERT_TRUE(press("e")); });
    EXPECT_EQ(bar->selectedIdentifier(), "eraser");
    loading([&] { ASSERT_TRUE(press("e")); });
    EXPECT_EQ(bar->selectedIdentifier(), "watercolor");
    EXPECT_TRUE(press("["));
    EXPECT_TRUE(press("]"));
}

TEST_F(ToolBars, TheCompactBarTakesOverBelow600PointsAndGivesBack) {
    showBars(1024, 768);
    EXPECT_FALSE(bar->isCompact());
    EXPECT_FALSE(bar->regularBar()->isHidden());
    render("tool-bar-wide");
    struct Step {
        double width;
        bool compact;
    };
    for (const Step& step : {Step{599, true}, Step{600, false}, Step{420, true}, Step{1024, false}, Step{380, true}}) {
        resize(step.width, 700);
        EXPECT_EQ(bar->isCompact(), step.compact) << step.width;
        EXPECT_EQ(bar->compactBar()->isHidden(), !step.compact) << step.width;
        EXPECT_EQ(bar->regularBar()->isHidden(), step.compact) << step.width;
    }
    // The compact bar: the eraser button, back to the drawing case, then the panel of
    // every case from a tap on the selected drawing case, and a case picked there.
    loading([&] { bar->compactButton(1)->sendActionsForControlEvents(platform::ControlEventTouchUpInside); });
    EXPECT_EQ(slotPreset(canvasGetStylusTool), defaultPath("eraser"));
    loading([&] { bar->compactButton(0)->sendActionsForControlEvents(platform::ControlEventTouchUpInside); });
    bar->compactButton(0)->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(20);
    EXPECT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::compactPanel));
    render("compact-case-panel");
    // A case picked there swaps onto the first button: it slides out below the bar with
    // the case it had, and back in with the new one, selected.
    const double restingY = bar->compactButton(0)->frame().origin.y;
    loading([&] { bar->selectCase("pencil"); });
    platform::FrameClock::shared().advance(0.5 * Config::defaultAnimationDuration());
    window->layoutIfNeeded();
    EXPECT_EQ(bar->compactButton(0)->identifier(), "pen") << "still sliding out";
    EXPECT_GT(bar->compactButton(0)->frame().origin.y, restingY);
    frames(40);
    EXPECT_EQ(bar->compactButton(0)->identifier(), "pencil");
    EXPECT_EQ(bar->compactButton(0)->state(), ToolCaseButton::Selected);
    EXPECT_DOUBLE_EQ(bar->compactButton(0)->frame().origin.y, restingY) << "back in";
    // The tools button opens the case's tools from the bottom.
    bar->toggleToolPanel();
    frames(20);
    auto presenter = screen->presenters().presenter(CanvasPanelKinds::compactPanel);
    ASSERT_TRUE(presenter);
    auto panel = std::dynamic_pointer_cast<ToolPanelViewController>(presenter->childViewController());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isCompact());
    EXPECT_EQ(panel->preferredSize().height, 65 * 2 + 65 + 90);
    loading([&] { panel->selectRow(1); });
    EXPECT_EQ(slotPreset(canvasGetStylusTool), "xmls/pencil.02.xml");
    render("compact-bar");
}

// The panel of every case comes in over the canvas's help bubble and takes it away.
TEST_F(ToolBars, TheCompactCasePanelTakesAwayTheBubbleItCovers) {
    InstalledHelp help;
    showBars(420, 700);
    frames(20);
    // The eraser, then back to the drawing case: a tap on it now opens the panel.
    loading([&] { bar->compactButton(1)->sendActionsForControlEvents(platform::ControlEventTouchUpInside); });
    loading([&] { bar->compactButton(0)->sendActionsForControlEvents(platform::ControlEventTouchUpInside); });
    ASSERT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), "canvas.onboarding");  // the first visit's
    bar->compactButton(0)->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(20);
    ASSERT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::compactPanel));
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::nullopt);
}

// Zen mode puts the tool bar away behind a floating button of the selected case; the
// button brings the bar back with the case's tools open, and leaving zen mode shows it.
TEST_F(ToolBars, ZenModePutsTheBarAwayBehindAFloatingCaseButton) {
    showBars(1024, 768);
    auto& chrome = screen->chrome();
    chrome.setZenModeEnabled(false);
    frames(2);
    ASSERT_FALSE(bar->isHidden());
    EXPECT_TRUE(bar->floatingCaseButton()->isHidden());
    chrome.setZenModeEnabled(true);
    frames(30);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_DOUBLE_EQ(bar->regularBar()->frame().origin.x, ToolBarViewController::hiddenLeadingOffset()) << "slid away";
    ASSERT_FALSE(bar->floatingCaseButton()->isHidden());
    EXPECT_EQ(bar->floatingCaseButton()->identifier(), bar->selectedIdentifier());
    render("zen-floating-case");
    bar->floatingCaseButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(20);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(bar->floatingCaseButton()->isHidden());
    EXPECT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::toolChooser, bar->selectedIdentifier()));
    chrome.setZenModeEnabled(false);
    chrome.setZenModeEnabled(true);
    frames(2);
    EXPECT_TRUE(bar->isHidden());
    chrome.setZenModeEnabled(false);
    frames(2);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(bar->floatingCaseButton()->isHidden());
}

// The compact bar's case buttons share the tool bar's long press and double tap: the
// sliders rise above the bar across the window, and erasing the layer from the eraser's
// button returns to the drawing case.
TEST_F(ToolBars, TheCompactBarsCaseButtonsOpenTheSlidersAndEraseTheLayer) {
    showBars(420, 700);
    ASSERT_TRUE(bar->isCompact());
    const std::string drawing = bar->drawingIdentifier();
    auto slidersShown = [&] { return screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, "sliderspopup"); };

    loading([&] { bar->compactButton(1)->longPress(); });
    frames(20);
    EXPECT_EQ(bar->selectedIdentifier(), "eraser");
    EXPECT_EQ(slotPreset(canvasGetStylusTool), defaultPath("eraser"));
    auto popUp = screen->presenters().presenter(CanvasPanelKinds::toolSettings, "sliderspopup");
    ASSERT_TRUE(popUp);
    const platform::Rect frame = popUp->childViewController()->view()->frame();
    EXPECT_NEAR(frame.origin.y + frame.size.height, 700 - ToolBarViewController::kCompactBarHeight, 0.5)
        << "on the bar's top edge";
    EXPECT_NEAR(frame.size.width, 420, 0.5);
    render("compact-sliders-popup");
    bar->compactButton(1)->longPress();
    frames(20);
    EXPECT_FALSE(slidersShown()) << "a toggle";

    int asked = 0;
    screen->feedback().presentChoices = [&](const std::string& title, const std::string&, std::vector<AlertChoice> choices) {
        EXPECT_EQ(title, "Erase layer");
        ++asked;
        for (auto& choice : choices)
            if (choice.title == "Erase" && choice.handler) choice.handler();
    };
    loading([&] { bar->compactButton(1)->doubleTap(); });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(bar->selectedIdentifier(), drawing);
    EXPECT_EQ(bar->compactButton(0)->state(), ToolCaseButton::Selected);

    bar->compactButton(0)->longPress();
    frames(20);
    EXPECT_TRUE(slidersShown()) << "the drawing case's button too";
}

// The tool bar's states as a table: each step, what it answers, the selected case, the
// buttons' states and the case changes it announced (new, old). Cases changed through the
// pencil's double tap (selectEraser, selectPreviousToolCase) open no panel; the eraser
// returns to the stored drawing case, which smudge never is; the ruler button is
// selected while a ruler is set or its bar is open, never as a case.
TEST_F(ToolBars, TheBarsStatesAsATable) {
    showBars(1024, 768);
    if (bar->selectedIdentifier() != "pen") loading([&] { bar->tapCase("pen"); });
    settle();
    using Change = std::pair<std::string, std::string>;
    std::vector<Change> changes;
    const void* poster = nullptr;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        ToolBarViewController::kToolCaseDidChangeNotification, nullptr, [&](const platform::Notification& note) {
            poster = note.object;
            auto name = [&](const char* key) {
                const auto* c = note.info<std::shared_ptr<ToolCase>>(key);
                return c && *c ? (*c)->identifier() : std::string("-");
            };
            changes.emplace_back(name("kNewToolCase"), name("kOldToolCase"));
        });
    auto setRuler = [](std::optional<std::string> ruler) {
        auto rulers = std::dynamic_pointer_cast<RulerCase>(ToolCase::currentToolCases().at("rulers"));
        rulers->currentRuler = std::move(ruler);
    };
    std::shared_ptr<CanvasChildPresenter> rulerBar;
    struct Step {
        const char* what;
        std::function<bool()> action;
        bool answer;
        const char* selected;
        std::vector<Change> changes;
        ToolCaseButton::State rulers = ToolCaseButton::Normal;
    };
    const Step steps[] = {
        {"a tap on smudge", [&] { bar->tapCase("smudge"); return true; }, true, "smudge", {{"smudge", "pen"}}},
        {"the eraser", [&] { return bar->selectEraser(); }, true, "eraser", {{"eraser", "smudge"}}},
        {"the eraser again: the stored drawing case", [&] { return bar->selectEraser(); }, true, "pen",
         {{"pen", "eraser"}}},
        {"the previous case", [&] { return bar->selectPreviousToolCase(); }, true, "eraser", {{"eraser", "pen"}}},
        {"the previous case again", [&] { return bar->selectPreviousToolCase(); }, true, "pen", {{"pen", "eraser"}}},
        {"a tap on the selected case in a pencil interaction opens nothing",
         [&] { bar->beginPencilInteraction(); bar->tapCase("pen"); bar->endPencilInteraction(); return true; }, true,
         "pen", {}},
        {"the ruler bar opens",
         [&] {
             rulerBar = testing::TestPanelPresenter::make(screen, {CanvasPanelKinds::rulerBar});
             screen->presenters().present(rulerBar, false);
             return true;
         },
         true, "pen", {}, ToolCaseButton::Selected},
        {"a ruler is set and its bar closes",
         [&] { setRuler("ruler.grid"); screen->presenters().dismiss(CanvasPanelKinds::rulerBar, {}, false); return true; },
         true, "pen", {}, ToolCaseButton::Selected},
        {"the ruler is cleared (its bar opens and closes)",
         [&] {
             setRuler(std::nullopt);
             screen->presenters().present(testing::TestPanelPresenter::make(screen, {CanvasPanelKinds::rulerBar}), false);
             screen->presenters().dismiss(CanvasPanelKinds::rulerBar, {}, false);
             return true;
         },
         true, "pen", {}},
        {"a tap on the rulers changes no case", [&] { bar->tapCase("rulers"); return true; }, true, "pen", {}},
        {"the eraser once more", [&] { return bar->selectEraser(); }, true, "eraser", {{"eraser", "pen"}}},
        {"a colour chosen while erasing: back to drawing",
         [&] { screen->tools().setCurrentColor(platform::Color::rgb(1, 0, 0)); return true; }, true, "pen",
         {{"pen", "eraser"}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        changes.clear();
        bool answer = false;
        if (step.changes.empty()) answer = step.action();
        else loading([&] { answer = step.action(); });
        frames(20);
        EXPECT_EQ(answer, step.answer);
        EXPECT_EQ(bar->selectedIdentifier(), step.selected);
        EXPECT_EQ(changes, step.changes);
        if (!changes.empty()) EXPECT_EQ(poster, bar.get());
        EXPECT_EQ(slotPreset(canvasGetStylusTool), defaultPath(step.selected));
        EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::toolChooser)) << "no panel opened";
        for (const char* id : {"pen", "smudge", "eraser"})
            EXPECT_EQ(bar->buttonFor(id)->state(), id == std::string(step.selected) ? ToolCaseButton::Selected
                                                                                   : ToolCaseButton::Normal)
                << id;
        EXPECT_EQ(bar->buttonFor("rulers")->state(), step.rulers);
    }
    setRuler(std::nullopt);
}

// The pen's gestures as a table: a tap on it does what the preferred tap action says (the
// eraser and back, the case before, the colour picker, nothing), its eraser end selects
// the eraser and its tip brings back the case it left unless the user chose another
// meanwhile; a switch is named in a toast with the case's image, and opens no panel.
TEST_F(ToolBars, ThePensGesturesSwitchCasesAsThePreferredActionSays) {
    showBars(1024, 768);
    if (bar->selectedIdentifier() != "pen") loading([&] { bar->tapCase("pen"); });
    settle();
    auto& pen = platform::PencilWatch::shared();
    pen.resetForTesting();
    static int palettes = 0;
    static bool counting = false;
    if (!counting) {
        counting = true;
        ToolBarViewController::presentColorPaletteHook().replace([](const auto& previous, CanvasViewController& s) {
            ++palettes;
            previous(s);
        });
    }
    palettes = 0;
    std::vector<std::string> toasts;
    screen->feedback().presentToast = [&](const std::string& title, const std::string& image) {
        toasts.push_back(title + " " + image);
    };
    auto tap = [&](const char* action) {
        return [&pen, action] {
            pen.setPreferredTapAction(action);
            pen.pencilDidTap();
        };
    };
    struct Step {
        const char* what;
        std::function<void()> action;
        bool loads;
        const char* selected;
        std::vector<std::string> toasts;
        int palettes = 0;
    };
    const std::string eraserToast = "Eraser " + ToolCase::iPadToolCases().at("eraser")->normalImageNameForVerticalDisplay(true);
    const std::string penToast = "Pen " + ToolCase::iPadToolCases().at("pen")->normalImageNameForVerticalDisplay(true);
    const Step steps[] = {
        {"a tap: the eraser", tap(platform::PencilWatch::kPreferredTapActionSwitchEraser), true, "eraser", {eraserToast}},
        {"a tap again: back to the pen", tap(platform::PencilWatch::kPreferredTapActionSwitchEraser), true, "pen",
         {penToast}},
        {"a tap set to be ignored", tap(platform::PencilWatch::kPreferredTapActionIgnore), false, "pen", {}},
        {"a tap for the colour picker", tap(platform::PencilWatch::kPreferredTapActionShowColorPalette), false, "pen",
         {}, 1},
        {"smudge is tapped", [&] { bar->tapCase("smudge"); }, true, "smudge", {}},
        {"a tap: the case before", tap(platform::PencilWatch::kPreferredTapActionSwitchPrevious), true, "pen", {penToast}},
        {"the eraser end", [&] { pen.sawPencilEnd(true); }, true, "eraser", {eraserToast}},
        {"the tip: back to the pen", [&] { pen.sawPencilEnd(false); }, true, "pen", {penToast}},
        {"the eraser end again", [&] { pen.sawPencilEnd(true); }, true, "eraser", {eraserToast}},
        {"the user picks the marker", [&] { bar->tapCase("marker"); }, true, "marker", {}},
        {"the tip keeps the marker", [&] { pen.sawPencilEnd(false); }, false, "marker", {}},
        {"the eraser chosen by hand", [&] { bar->tapCase("eraser"); }, true, "eraser", {}},
        {"the eraser end changes nothing", [&] { pen.sawPencilEnd(true); }, false, "eraser", {}},
        {"nor does the tip after it", [&] { pen.sawPencilEnd(false); }, false, "eraser", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        toasts.clear();
        palettes = 0;
        if (step.loads) loading(step.action);
        else step.action();
        frames(20);
        EXPECT_EQ(bar->selectedIdentifier(), step.selected);
        EXPECT_EQ(slotPreset(canvasGetStylusTool), defaultPath(step.selected));
        EXPECT_EQ(toasts, step.toasts);
        EXPECT_EQ(palettes, step.palettes);
        EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::toolChooser)) << "no panel opened";
        EXPECT_FALSE(bar->isInPencilInteraction());
    }
    pen.resetForTesting();
}

// Coming on screen the bar announces the case it shows, and the fill case it stands for
// whenever that changes, both with only the new case.
TEST_F(ToolBars, TheBarAnnouncesItsCaseOnScreenAndEachFillCase) {
    std::vector<std::string> changes;
    std::vector<const void*> posters;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        ToolBarViewController::kToolCaseDidChangeNotification, nullptr, [&](const platform::Notification& note) {
            auto name = [&](const char* key) {
                const auto* c = note.info<std::shared_ptr<ToolCase>>(key);
                return c && *c ? (*c)->identifier() : std::string("-");
            };
            changes.push_back(name("kNewToolCase") + " " + name("kOldToolCase"));
            posters.push_back(note.object);
        });
    showBars(1024, 768);
    settle();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), bar->selectedIdentifier() + " -");
    EXPECT_EQ(posters.front(), bar.get());
    changes.clear();
    bar->setFillCase(ToolCase::currentToolCases().at("text"));
    EXPECT_EQ(changes, std::vector<std::string>{"text -"});
    EXPECT_EQ(ToolCase::fillCase()->identifier(), "text");
    bar->setFillCase(ToolCase::currentToolCases().at("pattern"));
    EXPECT_EQ(ToolCase::fillCase()->identifier(), "pattern");
}

// The ruler button and setRuler: a ruler set is announced with the new one, taken away
// with the old one, and then its panels close; the button is selected while one is set.
TEST_F(ToolBars, SettingTheRulerIsAnnouncedAndClearingItClosesItsPanels) {
    showBars(1024, 768);
    settle();
    std::vector<std::pair<std::string, std::string>> changes;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        ToolBarViewController::kRulerDidChangeNotification, bar.get(), [&](const platform::Notification& note) {
            auto name = [&](const char* key) {
                const auto* r = note.info<std::string>(key);
                return r ? *r : std::string("-");
            };
            changes.emplace_back(name("kNewRuler"), name("kOldRuler"));
        });
    auto rulers = std::dynamic_pointer_cast<RulerCase>(ToolCase::currentToolCases().at("rulers"));
    auto openRulerBar = [&] {
        screen->presenters().present(testing::TestPanelPresenter::make(screen, {CanvasPanelKinds::rulerBar}), false);
    };
    struct Step {
        const char* what;
        std::function<void()> action;
        std::vector<std::pair<std::string, std::string>> changes;
        std::optional<std::string> ruler;
        bool rulerBar;
        ToolCaseButton::State button;
    };
    const Step steps[] = {
        {"a grid", [&] { bar->setRuler("ruler.grid"); }, {{"ruler.grid", "-"}}, "ruler.grid", false,
         ToolCaseButton::Selected},
        {"an ellipse after it", [&] { bar->setRuler("ruler.ellipse"); }, {{"ruler.ellipse", "ruler.grid"}},
         "ruler.ellipse", false, ToolCaseButton::Selected},
        {"its bar opens", openRulerBar, {}, "ruler.ellipse", true, ToolCaseButton::Selected},
        {"the ruler button with the bar open takes the ruler away", [&] { bar->tapCase("rulers"); },
         {{"-", "ruler.ellipse"}}, std::nullopt, false, ToolCaseButton::Normal},
        {"none again, with the bar open", [&] { openRulerBar(); bar->setRuler(std::nullopt); }, {{"-", "-"}},
         std::nullopt, false, ToolCaseButton::Normal},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        changes.clear();
        step.action();
        frames(20);
        EXPECT_EQ(changes, step.changes);
        EXPECT_EQ(rulers->currentRuler, step.ruler);
        EXPECT_EQ(screen->presenters().isPresenting(CanvasPanelKinds::rulerBar), step.rulerBar);
        EXPECT_EQ(bar->buttonFor("rulers")->state(), step.button);
    }
}

// What comes back with the tool bar as it slides in: a drawing case's tools, never the
// fills' panel unless asked for, the ruler bar of a ruler in use; in zen mode the bar
// goes again with the selected case's panel.
TEST_F(ToolBars, TheToolBarBringsBackWhatBelongsWithIt) {
    showBars(1024, 768);
    settle();
    static int rulerPanels = 0;
    static bool counting = false;
    if (!counting) {
        counting = true;
        ToolBarViewController::presentRulerPanelHook().replace(
            [](const auto& previous, CanvasViewController& s, const std::shared_ptr<platform::View>& source) {
                ++rulerPanels;
                previous(s, source);
            });
    }
    auto rulers = std::dynamic_pointer_cast<RulerCase>(ToolCase::currentToolCases().at("rulers"));
    struct Case {
        const char* what;
        const char* selected;
        std::optional<std::string> ruler;
        bool force;
        bool toolPanel;
        int rulerPanels;
    };
    for (const Case& c : {Case{"a drawing case", "pen", std::nullopt, false, true, 0},
                          Case{"the eraser", "eraser", std::nullopt, false, true, 0},
                          Case{"the fills", "fill", std::nullopt, false, false, 0},
                          Case{"a drawing case with a ruler", "marker", "ruler.grid", false, true, 1}}) {
        SCOPED_TRACE(c.what);
        bar->selectCase(c.selected);
        settle();
        bar->hide(false);
        screen->presenters().dismissKind(CanvasPanelKinds::toolChooser, false);
        frames(10);
        rulers->currentRuler = c.ruler;
        rulerPanels = 0;
        bar->show(true);
        frames(30);
        EXPECT_FALSE(bar->isHidden());
        EXPECT_EQ(screen->presenters().isPresenting(CanvasPanelKinds::toolChooser, c.selected), c.toolPanel);
        EXPECT_EQ(rulerPanels, c.rulerPanels);
        rulers->currentRuler.reset();
    }
    // Zen mode: the floating button brings the bar out with the case's tools, and closing
    // them puts the bar away again.
    loading([&] { bar->tapCase("pen"); });
    screen->presenters().dismissKind(CanvasPanelKinds::toolChooser, false);
    screen->chrome().setZenModeEnabled(true);
    frames(30);
    ASSERT_TRUE(bar->isHidden());
    bar->floatingCaseButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(30);
    ASSERT_FALSE(bar->isHidden());
    ASSERT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::toolChooser, "pen"));
    screen->presenters().dismiss(CanvasPanelKinds::toolChooser, "pen", true);
    frames(30);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(bar->floatingCaseButton()->isHidden());
    screen->chrome().setZenModeEnabled(false);
    frames(30);
}

// Beside the buttons the bar keeps its touches; while it is slid away a strip at the
// window's edge, as high as the bar, still belongs to it and a drag from there brings it
// back (zen mode off). Elsewhere, and on a narrow window, touches reach the canvas.
TEST_F(ToolBars, TheSlidAwayBarIsPulledBackFromTheEdge) {
    showBars(1024, 768);
    settle();
    auto drag = [&](platform::Point from, double by) {
        platform::TouchSequencer touches(window);
        touches.down(1, from);
        for (int i = 1; i <= 10; ++i) {
            platform::FrameClock::shared().advance(0.03);
            touches.move(1, {from.x + by * i / 10, from.y});
            frames(1);
        }
        platform::FrameClock::shared().advance(0.3);
        touches.move(1, {from.x + by, from.y});
        touches.up(1);
        frames(30);
    };
    const auto root = bar->view();
    const platform::Rect barFrame = bar->regularBar()->frame();
    const double y = barFrame.origin.y + barFrame.size.height / 2;
    EXPECT_TRUE(root->hitTest({barFrame.size.width - 2, barFrame.origin.y + 3})) << "beside the buttons, the bar's";
    screen->chrome().setZenModeEnabled(true);
    frames(30);
    ASSERT_TRUE(bar->isHidden());
    EXPECT_EQ(root->hitTest({10, y}), root) << "the edge strip is the bar's";
    EXPECT_FALSE(root->hitTest({30, y})) << "beyond it, the canvas's";
    EXPECT_FALSE(root->hitTest({10, barFrame.origin.y - 10})) << "above the bar, the canvas's";
    drag({30, y}, 80);
    EXPECT_TRUE(bar->isHidden()) << "a drag on the canvas leaves the bar away";
    drag({8, y}, 80);
    EXPECT_FALSE(bar->isHidden()) << "a drag from the edge brings it back";
    EXPECT_FALSE(screen->chrome().isZenModeEnabled());
    resize(500, 768);
    EXPECT_FALSE(root->hitTest({10, y})) << "no strip beside the compact bar";
    resize(1024, 768);
}

// A tool's plain button takes the colours of its state; a state other than normal and
// selected is kept but changes nothing shown.
TEST_F(ToolBars, AToolButtonShowsItsState) {
    auto tool = std::dynamic_pointer_cast<BasicTool>(ToolCase::iPadToolCases().at("pen")->defaultTool());
    ASSERT_TRUE(tool);
    auto button = ToolButton::create(tool);
    EXPECT_EQ(button->tool(), tool);
    struct Step {
        int state;
        platform::ViewColor background, tint;
    };
    for (const Step& step : {Step{1, button->selectedBackgroundColor, button->selectedTintColor},
                             Step{0, button->normalBackgroundColor, button->normalTintColor},
                             Step{1, button->selectedBackgroundColor, button->selectedTintColor},
                             Step{7, button->selectedBackgroundColor, button->selectedTintColor}}) {
        SCOPED_TRACE(step.state);
        button->setButtonState(step.state);
        EXPECT_EQ(button->buttonState(), step.state);
        EXPECT_EQ(button->backgroundColor(), step.background);
        EXPECT_EQ(button->tintColor(), step.tint);
    }
}

// The card's corners follow where it had to hang: square against the bar, with the corner
// that sticks out past its button rounded; a compact panel rounds its top.
TEST_F(ToolBars, TheToolPanelsCornersFollowItsAnchor) {
    auto pens = ToolCase::iPadToolCases().at("pen");
    struct Case {
        const char* what;
        bool compact;
        double centreY, safeHeight;
        int strategy;
        unsigned mask;
    };
    for (const Case& c : {Case{"fits", false, 300, 700, 0, 10}, Case{"sticks out at the top", false, 20, 700, 1, 11},
                          Case{"sticks out at the bottom", false, 690, 700, 2, 14},
                          Case{"compact", true, 300, 700, 0, 3}}) {
        SCOPED_TRACE(c.what);
        auto panel = ToolPanelViewController::make(pens, c.compact);
        panel->prepareForSourceView(c.centreY, c.safeHeight);
        EXPECT_EQ(panel->anchor().strategy, c.strategy);
        EXPECT_EQ(panel->cornerMask(), c.mask);
        panel->loadViewIfNeeded();
        EXPECT_EQ(panel->view()->layer()->maskedCorners, c.mask);
    }
}

// The settings panel's sample: a disc as wide as the loaded brush shows and as opaque as
// the tool, following the settings while the panel is up; a pattern fill is sampled at
// 100 points with its fill opacity and its picture.
TEST_F(ToolBars, TheSettingsPanelsSampleFollowsTheTool) {
    showBars(1024, 768);
    auto panel = openSettingsPanel("marker");
    ASSERT_TRUE(panel);
    auto sample = panel->sampleView();
    ASSERT_TRUE(sample);
    EXPECT_TRUE(sample->isRendering());
    EXPECT_FALSE(sample->isHidden());
    auto engine = [&](float (*read)(EnginePreset*)) {
        return canvasSynchronized(canvas(), [&] { return read(canvasGetStylusTool(canvas())); });
    };
    auto width = [&] {
        return canvasSynchronized(canvas(), [&] { return presetGetBrushDisplayWidth(canvasGetStylusTool(canvas()), false); });
    };
    EXPECT_FALSE(sample->isFillSample());
    EXPECT_GT(sample->size(), 0);
    EXPECT_FLOAT_EQ(float(sample->size()), width());
    EXPECT_FLOAT_EQ(float(sample->sampleAlpha()), engine(&presetGetOpacityPercent) / 100);
    // A change of the tool's settings reaches the sample.
    const double sizeBefore = sample->size(), alphaBefore = sample->sampleAlpha();
    panel->toolSettings()->setSettingValue("opacity", 0.4);
    panel->toolSettings()->setSettingValue("size", 0.9);
    EXPECT_NE(sample->sampleAlpha(), alphaBefore);
    EXPECT_FLOAT_EQ(float(sample->sampleAlpha()), engine(&presetGetOpacityPercent) / 100);
    EXPECT_NE(sample->size(), sizeBefore);
    EXPECT_FLOAT_EQ(float(sample->size()), width());
    render("settings-panel-sample");
    screen->presenters().dismiss(CanvasPanelKinds::toolSettings, "panel", false);
    frames(20);
    EXPECT_FALSE(sample->isRendering()) << "stopped with the panel";
}

// The settings panel's "?" reaches the canvas screen's help: the pastel's settings help.
TEST_F(ToolBars, TheSettingsPanelsHelpButtonOpensTheCasesSettingsHelp) {
    showBars(1024, 768);
    std::vector<std::string> groups;
    screen->feedback().presentHelpGroup = [&](const std::string& group) { groups.push_back(group); };
    auto panel = openSettingsPanel("pastel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->helpButton()->isHidden());
    panel->helpButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_EQ(groups, std::vector<std::string>{"tools.pastel"});
}

// The blending button of the settings panel names the mode it turns to in the canvas's toast.
TEST_F(ToolBars, TheSettingsPanelsBlendingButtonShowsItsToastOnTheCanvas) {
    showBars(1024, 768);
    auto panel = openSettingsPanel("pen");
    ASSERT_TRUE(panel);
    auto blending = std::dynamic_pointer_cast<MultiStateToolSettingBinding>(panel->bindingFor("compositingMode"));
    ASSERT_NE(blending, nullptr);
    toasts.clear();
    blending->toggle();
    blending->toggle();
    EXPECT_EQ(toasts, (std::vector<std::string>{"Darken", "Overlay"}));
}

// A row picked in a case's panel is announced by the panel (the new tool; a showing's
// first pick names no old one) and loaded through its presenter; the panel's coming and
// going is announced around it, the panel as object.
TEST_F(ToolBars, TheToolPanelAnnouncesItsPickAndItsShowing) {
    showBars(1024, 768);
    loading([&] { bar->tapCase("marker"); });
    std::vector<std::string> notes;
    std::vector<platform::NotificationObserver> observers;
    std::vector<const void*> objects;
    std::shared_ptr<Tool> newTool, oldTool;
    for (const std::string& name : {ToolChooserWillShowNotification, ToolChooserDidShowNotification,
                                    ToolChooserWillHideNotification, ToolChooserDidHideNotification,
                                    ToolChooserToolDidChangeNotification})
        observers.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [&](const platform::Notification& note) {
                notes.push_back(note.name);
                objects.push_back(note.object);
                if (const auto* t = note.info<std::shared_ptr<Tool>>("kNewTool")) newTool = *t;
                const auto* old = note.info<std::shared_ptr<Tool>>("kOldTool");
                if (note.name == ToolChooserToolDidChangeNotification) oldTool = old ? *old : nullptr;
            }));
    bar->tapCase("marker");
    frames(20);
    auto presenter = screen->presenters().presenter(CanvasPanelKinds::toolChooser, "marker");
    ASSERT_TRUE(presenter);
    auto panel = std::dynamic_pointer_cast<ToolPanelViewController>(presenter->childViewController());
    ASSERT_TRUE(panel);
    EXPECT_EQ(notes, (std::vector<std::string>{"ToolChooserWillShowNotification", "ToolChooserDidShowNotification"}));
    notes.clear();
    // The current tool's row: a first pick, without an old tool, loads it again.
    loading([&] { panel->selectRow(0); });
    EXPECT_EQ(newTool, panel->rows()[0]->tool());
    EXPECT_FALSE(oldTool);
    frames(30);
    EXPECT_EQ(notes, (std::vector<std::string>{"ToolChooserToolDidChangeNotification", "ToolChooserWillHideNotification",
                                               "ToolChooserDidHideNotification"}));
    for (const void* object : objects) EXPECT_EQ(object, panel.get());
    // Picked again from the same showing: nothing more.
    notes.clear();
    panel->selectRow(0);
    EXPECT_TRUE(notes.empty());
    // Another row, in a new showing.
    bar->tapCase("marker");
    frames(20);
    presenter = screen->presenters().presenter(CanvasPanelKinds::toolChooser, "marker");
    ASSERT_TRUE(presenter);
    panel = std::dynamic_pointer_cast<ToolPanelViewController>(presenter->childViewController());
    loading([&] { panel->selectRow(1); });
    EXPECT_EQ(newTool, panel->rows()[1]->tool());
    EXPECT_FALSE(oldTool);
    EXPECT_EQ(slotPreset(canvasGetStylusTool), "xmls/marker.02.xml");
}

// The compact bar's settings button opens the full panel for a case with settings of its
// own (the settings option) and the sliders pop-up for the others; a second tap closes it.
TEST_F(ToolBars, TheCompactSettingsButtonOpensThePanelOrTheSliders) {
    showBars(420, 700);
    ASSERT_TRUE(bar->isCompact());
    int panels = 0, sliders = 0;
    for (const char* id : {"pen", "pencil", "marker", "brush", "pastel", "watercolor", "airbrush", "smudge", "cutter"}) {
        SCOPED_TRACE(id);
        const auto& cases = ToolCase::currentToolCases();
        ASSERT_TRUE(cases.count(id));
        const bool hasSettings = cases.at(id)->options() & ToolCaseSettings;
        if (bar->selectedIdentifier() != id) loading([&] { bar->selectCase(id); });
        bar->toggleToolSettings();
        frames(20);
        const std::string style = hasSettings ? "panel" : "sliderspopup";
        if (!screen->tools().areToolSettingsEditable()) continue;  // the cutter's preset has none
        EXPECT_TRUE(screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, style));
        EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::toolSettings,
                                                       hasSettings ? "sliderspopup" : "panel"));
        (hasSettings ? panels : sliders)++;
        bar->toggleToolSettings();
        frames(20);
        EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, style)) << "a toggle";
    }
    EXPECT_GT(panels, 0);
    EXPECT_GT(sliders, 0);
}

// Each case gets its own compact tool bar: the text's shows only its tools button, the
// others their tools and settings buttons, in a row as wide as the buttons shown.
TEST_F(ToolBars, TheCompactToolBarOfEachKindOfCase) {
    struct Kind {
        const char* identifier;
        const char* className;
        unsigned options;
    };
    for (const Kind& kind : {Kind{"pen", "BasicToolBarViewController", 4}, Kind{"eraser", "BasicToolBarViewController", 4},
                             Kind{"pattern", "PatternToolBarViewController", 4},
                             Kind{"text", "TextToolBarViewController", 0}}) {
        SCOPED_TRACE(kind.identifier);
        auto tools = CompactToolBarViewController::toolChooserViewControllerWithIdentifier(kind.identifier);
        tools->loadViewIfNeeded();
        EXPECT_EQ(tools->className(), kind.className);
        EXPECT_EQ(tools->identifier(), kind.identifier);
        EXPECT_EQ(tools->style(), "bar");
        EXPECT_EQ(tools->options(), kind.options);
        EXPECT_EQ(tools->settingsButton()->isHidden(), !(kind.options & 4));
        EXPECT_TRUE(tools->validateButton()->isHidden());
        EXPECT_TRUE(tools->cancelButton()->isHidden());
        EXPECT_EQ(tools->preferredContentSize(), (platform::Size{126, 50}));
        EXPECT_DOUBLE_EQ(tools->naturalWidth(), 10 + 42 * (kind.options ? 2 : 1));
    }
}

// The choosers' factory: the kind of chooser for a case in panel or bar form, set up
// for the case and the display; the rulers have none.
TEST_F(ToolBars, TheChooserFactoryPicksTheKindByCaseAndForm) {
    showBars(1024, 768);
    struct Kind {
        bool panel;
        const char* identifier;
        const char* className;
        const char* style;
    };
    for (const Kind& kind : {Kind{true, "pen", "ToolPanelViewController", "panel"},
                             Kind{true, "watercolor", "ToolPanelViewController", "panel"},
                             Kind{true, "eraser", "ToolPanelViewController", "panel"},
                             Kind{true, "fill", "FillToolPanelViewController", "panel"},
                             Kind{true, "pattern", "FillToolPanelViewController", "panel"},
                             Kind{true, "text", "FillToolPanelViewController", "panel"},
                             Kind{true, "shape", "FillToolPanelViewController", "panel"},
                             Kind{false, "pen", "BasicToolBarViewController", "bar"},
                             Kind{false, "eraser", "BasicToolBarViewController", "bar"},
                             Kind{false, "pattern", "PatternToolBarViewController", "bar"},
                             Kind{false, "text", "TextToolBarViewController", "bar"}}) {
        SCOPED_TRACE(std::string(kind.identifier) + (kind.panel ? " panel" : " bar"));
        auto chooser = ToolChooserViewController::toolChooserViewControllerWithIdentifier(kind.identifier, kind.panel);
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->className(), kind.className);
        EXPECT_EQ(chooser->style(), kind.style);
        EXPECT_EQ(chooser->identifier(), kind.identifier);
        EXPECT_EQ(chooser->preferredSizeClass(), "regular");
        const auto& cases = ToolCase::currentToolCases();
        EXPECT_EQ(chooser->toolCase(), cases.count(kind.identifier) ? cases.at(kind.identifier) : nullptr);
    }
    for (bool panel : {true, false}) {
        try {
            ToolChooserViewController::toolChooserViewControllerWithIdentifier("rulers", panel);
            ADD_FAILURE() << "the rulers got a chooser";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.name(), "Method Not Implemented");
        }
    }
    // Only a drawing case's tools come back with the tool bar, and only beside it.
    EXPECT_TRUE(ToolChooserViewController::identifierShouldBePresentedOnToolCaseChooserAppearing("pen"));
    for (const char* identifier : {"fill", "pattern", "text", "rulers"})
        EXPECT_FALSE(ToolChooserViewController::identifierShouldBePresentedOnToolCaseChooserAppearing(identifier))
            << identifier;
    // The display's own form: the panel on this wide display.
    EXPECT_EQ(ToolChooserViewController::toolChooserViewControllerWithIdentifier("pattern")->className(),
              "FillToolPanelViewController");
    // On a narrow window the bar of the pen as the compact bar shows it, and its tools
    // panel, come from the factory, compact.
    resize(420, 700);
    ASSERT_TRUE(bar->compactToolBar());
    EXPECT_EQ(bar->compactToolBar()->preferredSizeClass(), "compact");
    bar->toggleToolPanel();
    frames(20);
    auto presenter = screen->presenters().presenter(CanvasPanelKinds::compactPanel);
    ASSERT_TRUE(presenter);
    auto panel = std::dynamic_pointer_cast<ToolPanelViewController>(presenter->childViewController());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->preferredSizeClass(), "compact");
    EXPECT_TRUE(panel->isCompact());
    EXPECT_EQ(panel->identifier(), bar->selectedIdentifier());
}

// The panel of every case, as a table: a drawing case picked there brings up its tools,
// the eraser (on either side) does not; its ruler button takes a ruler in use away; a
// case picked closes the ruler bar.
TEST_F(ToolBars, TheCompactCasePanelPicksCasesForTheirTools) {
    const auto rulers = showCompactBarsOnThePen();
    ASSERT_TRUE(rulers);
    auto shownChild = [&](const std::string& kind) -> std::string {
        auto presenter = screen->presenters().presenter(kind);
        return presenter ? presenter->childViewController()->className() : "-";
    };
    // Opens the panel of every case (first closing what the compact slot shows), then
    // taps the case's button there.
    auto pick = [&](const std::string& identifier) {
        for (int i = 0; i < 3 && shownChild(CanvasPanelKinds::compactPanel) != "CompactCasePanelViewController"; ++i) {
            bar->compactButton(0)->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
            frames(20);
        }
        auto presenter = screen->presenters().presenter(CanvasPanelKinds::compactPanel);
        ASSERT_TRUE(presenter);
        auto panel = std::dynamic_pointer_cast<CompactCasePanelViewController>(presenter->childViewController());
        ASSERT_TRUE(panel);
        for (const auto& button : panel->buttons())
            if (button->identifier() == identifier) {
                auto tap = [&] { button->sendActionsForControlEvents(platform::ControlEventTouchUpInside); };
                // The ruler button loads no tool.
                if (identifier == "rulers") tap();
                else loading(tap);
                return;
            }
        ADD_FAILURE() << "no button " << identifier;
    };
    struct Step {
        const char* what;
        std::function<void()> action;
        const char* selected;
        const char* compactPanel;
        bool rulerBar;
        bool ruler;
    };
    const Step steps[] = {
        {"the watercolour: its tools come up", [&] { pick("watercolor"); }, "watercolor", "ToolPanelViewController",
         false, false},
        {"the eraser: nothing comes up", [&] { pick("eraser"); }, "eraser", "-", false, false},
        {"the first button back from the eraser: nothing comes up",
         [&] { loading([&] { bar->compactButton(0)->sendActionsForControlEvents(platform::ControlEventTouchUpInside); }); },
         "watercolor", "-", false, false},
        {"the pencil: its tools come up", [&] { pick("pencil"); }, "pencil", "ToolPanelViewController", false, false},
        {"a ruler in use: its button there takes it away",
         [&] {
             rulers->currentRuler = "ruler.grid";
             pick("rulers");
             settle();
         },
         "pencil", "-", false, false},
        {"the ruler bar up: picking the pen closes it",
         [&] {
             screen->presenters().present(testing::TestPanelPresenter::make(screen, {CanvasPanelKinds::rulerBar}), false);
             pick("pen");
         },
         "pen", "ToolPanelViewController", false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        frames(40);
        EXPECT_EQ(bar->selectedIdentifier(), step.selected);
        EXPECT_EQ(shownChild(CanvasPanelKinds::compactPanel), step.compactPanel);
        EXPECT_EQ(screen->presenters().isPresenting(CanvasPanelKinds::rulerBar), step.rulerBar);
        EXPECT_EQ(rulers->currentRuler.has_value(), step.ruler);
        EXPECT_EQ(bar->compactButton(1)->identifier(), "eraser");
    }
}

// The compact bar's states as a table: after each step, which bar the case has, the
// buttons it shows, whether its tool button is highlighted (its tools are up), what is
// shown over the canvas, and the second case button (the ruler button while a ruler is
// in use).
TEST_F(ToolBars, TheCompactToolBarsStatesAsATable) {
    const auto rulers = showCompactBarsOnThePen();
    ASSERT_TRUE(rulers);
    auto tap = [](const std::shared_ptr<ToolCaseButton>& button) {
        button->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    };
    auto tools = [&] { return bar->compactToolBar(); };
    auto settingsStyle = [&]() -> std::string {
        for (const char* style : {"panel", "sliderspopup"})
            if (screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, style)) return style;
        return "-";
    };
    const auto& cases = ToolCase::currentToolCases();
    const std::string penSettings = cases.at("pen")->options() & ToolCaseSettings ? "panel" : "sliderspopup";
    struct Step {
        const char* what;
        std::function<void()> action;
        const char* className;
        unsigned options;
        bool highlighted;
        bool compactPanel;
        std::string settings;
        const char* second;
        ToolCaseButton::State secondState = ToolCaseButton::Normal;
    };
    const Step steps[] = {
        {"the pen", [] {}, "BasicToolBarViewController", 4, false, false, "-", "eraser"},
        {"the tools button opens the pen's tools", [&] { tap(tools()->toolButton()); }, "BasicToolBarViewController", 4,
         true, true, "-", "eraser"},
        {"the settings button closes them and opens the settings", [&] { tap(tools()->settingsButton()); },
         "BasicToolBarViewController", 4, false, false, penSettings, "eraser"},
        {"the tools button closes the settings and opens the tools", [&] { tap(tools()->toolButton()); },
         "BasicToolBarViewController", 4, true, true, "-", "eraser"},
        {"the tools button again closes them", [&] { tap(tools()->toolButton()); }, "BasicToolBarViewController", 4,
         false, false, "-", "eraser"},
        {"the settings button opens the settings", [&] { tap(tools()->settingsButton()); }, "BasicToolBarViewController",
         4, false, false, penSettings, "eraser"},
        {"and again closes them, opening nothing", [&] { tap(tools()->settingsButton()); }, "BasicToolBarViewController",
         4, false, false, "-", "eraser"},
        {"a ruler is set: the second button is the ruler button",
         [&] {
             rulers->currentRuler = "ruler.grid";
             screen->presenters().present(testing::TestPanelPresenter::make(screen, {CanvasPanelKinds::rulerBar}), false);
             screen->presenters().dismiss(CanvasPanelKinds::rulerBar, {}, false);
         },
         "BasicToolBarViewController", 4, false, false, "-", "rulers", ToolCaseButton::Selected},
        {"the ruler button takes the ruler away", [&] { tap(bar->compactButton(1)); }, "BasicToolBarViewController", 4,
         false, false, "-", "eraser"},
        {"the eraser", [&] { loading([&] { tap(bar->compactButton(1)); }); }, "BasicToolBarViewController", 4, false,
         false, "-", "eraser", ToolCaseButton::Selected},
        {"the texts", [&] { ToolCase::setFillCase(cases.at("text")); bar->selectCase("fill"); settle(); },
         "TextToolBarViewController", 0, false, false, "-", "eraser"},
        {"a text being placed: validate and cancel",
         [&] { presentTextOverlay(screen, Text::allTexts().front()); }, "TextToolBarViewController", 3, false, false,
         "-", "eraser"},
        {"cancel closes it", [&] { tap(tools()->cancelButton()); }, "TextToolBarViewController", 0, false, false, "-",
         "eraser"},
        {"another text, then validate", [&] {
             presentTextOverlay(screen, Text::allTexts().front());
             frames(20);
             tap(tools()->validateButton());
         }, "TextToolBarViewController", 0, false, false, "-", "eraser"},
        {"the patterns", [&] { ToolCase::setFillCase(cases.at("pattern")); bar->selectCase("pen"); settle();
                               bar->selectCase("fill"); settle(); },
         "PatternToolBarViewController", 4, false, false, "-", "eraser"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        frames(20);
        ASSERT_TRUE(tools());
        EXPECT_EQ(tools()->className(), step.className);
        EXPECT_EQ(tools()->options(), step.options);
        EXPECT_EQ(tools()->isToolButtonHighlighted(), step.highlighted);
        EXPECT_EQ(screen->presenters().isPresenting(CanvasPanelKinds::compactPanel), step.compactPanel);
        EXPECT_EQ(settingsStyle(), step.settings);
        EXPECT_EQ(bar->compactButton(1)->identifier(), step.second);
        EXPECT_EQ(bar->compactButton(1)->state(), step.secondState);
        EXPECT_FALSE(screen->presenters().isPresenting(CanvasPanelKinds::textBar)) << "the compact bar stands for it";
        // The row is as wide as its buttons and stays inside the bar.
        window->layoutIfNeeded();
        const platform::Rect row = tools()->view()->frame();
        EXPECT_DOUBLE_EQ(row.size.width, tools()->naturalWidth());
        EXPECT_LE(row.origin.x + row.size.width, bar->compactBar()->bounds().size.width);
    }
    EXPECT_FALSE(rulers->currentRuler) << "the ruler went";
    EXPECT_FALSE(isPresentingTextOverlay(*screen));
    ToolCase::setFillCase(cases.at("pattern"));
}

// After a watercolour stroke the paint is wet and the basic bar shows its dry button;
// the button dries the canvas and goes.
TEST_F(ToolBars, TheCompactBarsDryButtonShowsWhileThePaintIsWet) {
    showBars(420, 700);
    loading([&] { bar->selectCase("watercolor"); });
    settle();
    auto tools = bar->compactToolBar();
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->validateButton()->isHidden());
    stroke({{100, 200}, {200, 220}, {300, 240}});
    frames(10);
    ASSERT_TRUE(screen->canvasView()->isWet());
    EXPECT_EQ(tools->options(), 5u);
    EXPECT_FALSE(tools->validateButton()->isHidden());
    EXPECT_EQ(tools->validateButton()->identifier(), "button.dry");
    render("compact-tool-bar-wet");
    tools->validateButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(10);
    EXPECT_FALSE(screen->canvasView()->isWet());
    EXPECT_EQ(tools->options(), 4u);
    EXPECT_TRUE(tools->validateButton()->isHidden());
}

// The wet watercolour's bubble says how to dry the paint: it stays through a stroke
// and goes once the paint is dried, by the canvas's dry button or the compact bar's.
TEST_F(ToolBars, TheWetWatercolourBubbleGoesWhenThePaintDries) {
    std::optional<InstalledHelp> help;
    struct Case {
        const char* name;
        double width, height;
    };
    showBars(1024, 768);
    for (const Case& c : {Case{"dry button", 1024, 768}, Case{"compact bar", 420, 700}}) {
        SCOPED_TRACE(c.name);
        resize(c.width, c.height);
        loading([&] { bar->selectCase("pencil"); });
        ViewControllerUtils::dismissHelpBubble(*screen);
        // Afresh for each case: a bubble shows once a run.
        help.reset();
        help.emplace();
        frames(20);
        // Shown here as often as the test needs: the help list allows it once.
        ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleWithIdentifier(
            *screen, "tools.watercolor-wet", std::numeric_limits<std::int64_t>::max(), nullptr, 15, 7));
        loading([&] { bar->selectCase("watercolor"); });
        settle();
        stroke({{100, 400}, {200, 420}, {300, 440}});
        frames(10);
        ASSERT_TRUE(screen->canvasView()->isWet());
        EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::optional<std::string>("tools.watercolor-wet"))
            << "the paint is still wet";
        if (c.width > 600) screen->chrome().dryButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        else bar->compactToolBar()->validateButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        frames(10);
        EXPECT_FALSE(screen->canvasView()->isWet());
        EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::nullopt);
    }
}

// A caption too wide for its button's tile is drawn smaller, down to a floor, rather
// than cut at the tile's edges; names that fit keep their size. The widths are the tiles
// of the 42- and 52-point buttons (3 points in from either side).
TEST_F(ToolBars, CaptionsShrinkToFitTheirButton) {
    struct Case {
        const char* caption;
        double width;
        double pointSize;  // 0: smaller than it starts, at least the floor
    };
    for (const Case& c : {Case{"Pen", 36, 9}, Case{"Tools", 36, 9}, Case{"Dry", 36, 9}, Case{"Eraser", 46, 9},
                          Case{"Watercolour", 46, 0}}) {
        SCOPED_TRACE(std::string(c.caption) + " in " + std::to_string(c.width));
        const auto fit = ToolCaseButton::fitCaption(c.caption, c.width);
        EXPECT_EQ(fit.text, c.caption) << "whole, not cut";
        if (c.pointSize > 0) EXPECT_EQ(fit.pointSize, c.pointSize);
        else {
            EXPECT_LT(fit.pointSize, ToolCaseButton::kCaptionPointSize);
            EXPECT_GE(fit.pointSize, ToolCaseButton::kMinimumCaptionPointSize);
        }
        const QFont font = platform::Font::systemFont(fit.pointSize, platform::FontWeight::medium).qfont();
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(QString::fromStdString(fit.text)), c.width);
    }
    // Beyond the floor the name is cut short, and says so.
    const auto cut = ToolCaseButton::fitCaption("Watercolour", 20);
    EXPECT_EQ(cut.pointSize, ToolCaseButton::kMinimumCaptionPointSize);
    EXPECT_NE(cut.text, "Watercolour");
    EXPECT_NE(cut.text.find("\u2026"), std::string::npos);
}

// With French chosen, the names under the tool icons and the layers panel's new-layer row
// read in French.
TEST_F(ToolBars, WithFrenchChosenTheBarsAndTheLayersPanelSpeakFrench) {
    LocalizationManager::install();
    LocalizationManager::setLanguage("fr");
    showBars(1024, 768);
    std::map<std::string, std::string> captions;
    std::function<void(const std::shared_ptr<platform::View>&)> collect = [&](const std::shared_ptr<platform::View>& v) {
        if (auto button = std::dynamic_pointer_cast<ToolCaseButton>(v)) captions[button->identifier()] = button->caption();
        for (const auto& sub : v->subviews()) collect(sub);
    };
    collect(screen->view());
    EXPECT_EQ(captions["pen"], "Stylo");
    EXPECT_EQ(captions["pencil"], "Crayon");
    EXPECT_EQ(captions["brush"], "Pinceau");
    EXPECT_EQ(captions["eraser"], "Gomme");

    screen->chrome().layersButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(30);
    auto presenter = screen->presenters().presenter(CanvasPanelKinds::layers);
    auto panel = presenter ? std::dynamic_pointer_cast<LayersViewController>(presenter->childViewController()) : nullptr;
    ASSERT_TRUE(panel);
    std::vector<std::string> titles;
    for (const auto& row : panel->rowViews())
        if (row->titleLabel) titles.push_back(row->titleLabel->text().value_or(""));
    EXPECT_NE(std::find(titles.begin(), titles.end(), "+  Nouveau calque"), titles.end()) << ::testing::PrintToString(titles);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Guides"), titles.end());
    LocalizationManager::setLanguage(LocalizationManager::kDeviceLanguage);
}

// Switched to French while the canvas is up, its word buttons and the names under the
// tool icons read in French without the screen being built again.
TEST_F(ToolBars, SwitchedToFrenchTheCanvasChromeFollows) {
    LocalizationManager::install();
    struct Restore {
        ~Restore() { LocalizationManager::setLanguage(LocalizationManager::kDeviceLanguage); }
    } restore;
    showBars(1024, 768);
    auto dry = screen->chrome().dryButton;
    EXPECT_EQ(dry->currentTitle().value_or(""), "Dry");
    LocalizationManager::setLanguage("fr");
    frames(2);
    EXPECT_EQ(screen->chrome().dryButton, dry);
    EXPECT_EQ(dry->currentTitle().value_or(""), "Sécher");
    render("tool-bars-switched-to-french");
}

// With French chosen, the texts drawn from names rather than written out read in French
// too: the blend modes' initials on the layer rows, the word painted on the Dry button,
// a built-in preset's name over its settings, and an alert that names a file and why.
TEST_F(ToolBars, WithFrenchChosenNamesAndAlertsSpeakFrench) {
    LocalizationManager::install();
    LocalizationManager::setLanguage("fr");
    struct Restore {
        ~Restore() { LocalizationManager::setLanguage(LocalizationManager::kDeviceLanguage); }
    } restore;
    showBars(1024, 768);
    const std::pair<int, const char*> initials[] = {
        {0, "N"}, {1, "A"}, {2, "É"}, {11, "I"}, {12, "LD"}, {13, "LC"}, {22, "C"}};
    for (const auto& [mode, symbol] : initials) EXPECT_EQ(LayerRowView::compositingSymbol(mode), symbol) << mode;

    EXPECT_EQ(screen->chrome().dryButton->currentTitle().value_or(""), "Sécher");

    auto panel = openSettingsPanel("pen");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->shownTitle(), "Stylo fin");
    // The longer French word of the panel's Done button shows whole.
    std::shared_ptr<platform::Button> done;
    std::function<void(const std::shared_ptr<platform::View>&)> find = [&](const std::shared_ptr<platform::View>& v) {
        if (auto button = std::dynamic_pointer_cast<platform::Button>(v); button && button->currentTitle() == "Terminé")
            done = button;
        for (const auto& sub : v->subviews()) find(sub);
    };
    find(panel->view());
    ASSERT_TRUE(done);
    EXPECT_GE(done->bounds().width(), done->intrinsicContentSize().width);
    bar->toggleToolSettings();
    frames(20);

    // The name goes where the French sentence puts it; the reason follows.
    alertMessages.clear();
    screen->imports().importFileAtURL(folder / "Missing.png");
    ASSERT_EQ(alertMessages.size(), 1u);
    EXPECT_EQ(alertMessages[0].rfind("«\u00a0Missing.png\u00a0» n'a pas pu être importé\u00a0: ", 0), 0u) << alertMessages[0];
    alertMessages.clear();
    const auto empty = folder / "Empty.png";
    std::ofstream(empty).put('x');
    screen->imports().importFileAtURL(empty);
    ASSERT_EQ(alertMessages.size(), 1u);
    EXPECT_EQ(alertMessages[0], "«\u00a0Empty.png\u00a0» n'a pas pu être importé\u00a0: ce n'est pas une image PNG, JPEG ou TIFF.");
}

TEST(ToolPanelAnchor, HangsTheCardWhereItFitsElseWhereItSticksOutLeast) {
    struct Case {
        double height, centre, safe, anchor;
        int strategy;
    };
    const Case cases[] = {
        {345, 100, 700, 65, 0},    // 130 would stick out at the top; 65 fits
        {345, 400, 700, 130, 0},   // the first offset fits
        {345, 690, 700, 260, 2},   // too low for any: the least overflow, at the bottom
        {345, 20, 700, 65, 1},     // too high for any: sticks out at the top
        {85, 400, 700, 65, 0},     // one tool: only the offsets inside the card
    };
    for (const Case& c : cases) {
        const ToolPanelAnchor anchor = ToolPanelViewController::chooseAnchor(c.height, c.centre, c.safe);
        EXPECT_EQ(anchor.anchor, c.anchor) << c.centre;
        EXPECT_EQ(anchor.strategy, c.strategy) << c.centre;
    }
}

// The second compact button follows the ruler: it slides out below the bar as the eraser
// and back in as the selected ruler button when the ruler bar opens, and the other way
// when the ruler goes; while the bar is off screen it changes at once.
TEST_F(ToolBars, TheSecondCompactButtonSlidesBetweenEraserAndRuler) {
    showBars(420, 700);
    frames(20);
    auto second = bar->compactButton(1);
    ASSERT_EQ(second->identifier(), "eraser");
    const double restingY = second->frame().origin.y;
    auto halfWay = [&] {
        frames(1);
        platform::FrameClock::shared().advance(0.5 * Config::defaultAnimationDuration());
        window->layoutIfNeeded();
    };
    auto rulers = std::dynamic_pointer_cast<RulerCase>(ToolCase::currentToolCases().at("rulers"));
    struct Step {
        const char* what;
        std::function<void()> action;
        const char* before;
        const char* after;
        ToolCaseButton::State state;
    };
    const Step steps[] = {
        {"the ruler bar opens",
         [&] { screen->presenters().present(testing::TestPanelPresenter::make(screen, {CanvasPanelKinds::rulerBar}), false); },
         "eraser", "rulers", ToolCaseButton::Selected},
        {"a ruler is set and its bar closes: still the ruler",
         [&] {
             rulers->currentRuler = "ruler.grid";
             screen->presenters().dismiss(CanvasPanelKinds::rulerBar, {}, false);
         },
         "rulers", "rulers", ToolCaseButton::Selected},
        {"the ruler is removed", [&] { bar->removeRuler(); }, "rulers", "eraser", ToolCaseButton::Normal},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        window->setNeedsLayout();
        halfWay();
        EXPECT_EQ(second->identifier(), step.before) << "sliding out with the case it had";
        if (std::string(step.before) != step.after) EXPECT_GT(second->frame().origin.y, restingY);
        frames(40);
        EXPECT_EQ(second->identifier(), step.after);
        EXPECT_EQ(second->state(), step.state);
        EXPECT_DOUBLE_EQ(second->frame().origin.y, restingY) << "back in";
    }
    // Off screen (a wide window shows the regular bar) the button changes without sliding.
    resize(1024, 768);
    bar->setRuler(std::string("ruler.grid"));
    EXPECT_EQ(second->identifier(), "rulers");
    bar->removeRuler();
    EXPECT_EQ(second->identifier(), "eraser");
}

}  // namespace
}  // namespace lumigra::testing
