// The registry of panels over the canvas: the rules that keep kinds apart, the engine
// states that close them, and what the canvas's child screens are told.

#include "canvas/support/CanvasScreenFixture.h"
#include "canvas/support/TestPanels.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

using testing::TestPanelPresenter;
namespace K = CanvasPanelKinds;

class CanvasPresentersTest : public testing::CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        showNewDrawing("Panels.lmz");
    }
    std::shared_ptr<TestPanelPresenter> make(CanvasPanelSlot slot) { return TestPanelPresenter::make(screen, slot); }
    CanvasPresenterRegistry& registry() { return screen->presenters(); }
};

TEST_F(CanvasPresentersTest, KindsKeepApartByTheirRules) {
    struct Case {
        CanvasPanelSlot first, second;
        bool secondShown;   // what present() answers for the second
        bool firstStays;    // the first is still registered afterwards
    };
    const Case cases[] = {
        // Shown once: presenting again does nothing.
        {{K::menuBar}, {K::menuBar}, false, true},
        {{K::stickerBar}, {K::stickerBar}, false, true},
        {{K::zenColor}, {K::zenColor}, false, true},
        {{K::colorComparison}, {K::colorComparison}, false, true},
        {{K::colorEyedropper}, {K::colorEyedropper}, false, true},
        // Replaced: the one shown leaves, the new one comes.
        {{K::rulerBar}, {K::rulerBar}, true, false},
        {{K::rulerGuide}, {K::rulerGuide}, true, false},
        {{K::rulerOverlay}, {K::rulerOverlay}, true, false},
        {{K::textOverlay}, {K::textOverlay}, true, false},
        {{K::compactPanel}, {K::compactPanel}, true, false},
        // Keyed kinds: one per key, different keys side by side.
        {{K::colorBar, "color0"}, {K::colorBar, "color1"}, true, true},
        {{K::colorBar, "color0"}, {K::colorBar, "color0"}, false, true},
        {{K::toolSettings, "bar"}, {K::toolSettings, "panel"}, true, true},
        // A compact panel closes the colour bars.
        {{K::colorBar, "color0"}, {K::compactPanel}, true, false},
        // Unrelated kinds stay together.
        {{K::menuBar}, {K::stickerBar}, true, true},
        {{K::textOverlay}, {K::textBar}, true, true},
    };
    for (const Case& c : cases) {
        registry().dismissAllPresenters();
        auto first = make(c.first), second = make(c.second);
        ASSERT_TRUE(registry().present(first, false));
        EXPECT_EQ(registry().present(second, false), c.secondShown) << c.first.kind << " then " << c.second.kind;
        auto all = registry().allPresenters();
        EXPECT_EQ(std::count(all.begin(), all.end(), first) == 1, c.firstStays) << c.first.kind << " then " << c.second.kind;
        EXPECT_EQ(std::count(all.begin(), all.end(), second) == 1, c.secondShown) << c.first.kind << " then " << c.second.kind;
    }
    registry().dismissAllPresenters();
    frames(30);  // the animations end, the children leave
    EXPECT_TRUE(registry().allPresenters().empty());
}

TEST_F(CanvasPresentersTest, TheEngineStatesCloseTheKindsTheyShould) {
    // Per kind: closed by asking for a stroke (7), a tap (8), entering 9, 10, 15 or 16,
    // and never by idle or busy states.
    struct Case {
        CanvasPanelSlot slot;
        bool stroke, tap, others;
    };
    const Case cases[] = {
        {{K::colorBar, "color1"}, true, true, true}, {{K::toolChooser, "pen"}, true, true, true},
        {{K::toolSettings, "panel"}, true, true, true}, {{K::menuBar}, true, true, true},
        {{K::compactPanel}, true, true, true},       {{K::rulerBar}, true, true, true},
        {{K::rulerGuide}, true, true, true},         {{K::rulerOptions}, true, true, true},
        {{K::zenColor}, true, true, true},           {{K::rulerOverlay}, true, false, false},
        {{K::textOverlay}, true, true, false},       {{K::textBar}, true, true, false},
        {{K::stickerBar}, false, false, false},      {{K::colorComparison}, false, false, false},
        {{K::colorEyedropper}, false, false, false},
    };
    auto shownAfter = [&](const CanvasPanelSlot& slot, const std::function<void()>& change) {
        registry().dismissAllPresenters();
        registry().present(make(slot), false);
        change();
        return registry().isPresenting(slot.kind, slot.key);
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!shownAfter(c.slot, [&] { registry().canvasStateShouldChange(0, 7); }), c.stroke) << c.slot.kind;
        EXPECT_EQ(!shownAfter(c.slot, [&] { registry().canvasStateShouldChange(0, 8); }), c.tap) << c.slot.kind;
        for (int state : {9, 10, 15, 16})
            EXPECT_EQ(!shownAfter(c.slot, [&] { registry().canvasStateDidChange(0, state); }), c.others)
                << c.slot.kind << " " << state;
        for (int state : {0, 1, 2, 3, 6, 4, 5, 7, 8, 11, 12, 13, 14})
            EXPECT_TRUE(shownAfter(c.slot, [&] { registry().canvasStateDidChange(0, state); })) << c.slot.kind << " " << state;
    }
}

TEST_F(CanvasPresentersTest, BarsThatShrinkStayAndTheCanvasAtRestIsTold) {
    auto bar = make({K::rulerBar});
    bar->reducesInstead = true;
    registry().present(bar, false);
    registry().canvasStateShouldChange(0, 7);
    registry().canvasStateDidChange(0, 9);
    EXPECT_EQ(bar->reductions, 2);
    EXPECT_TRUE(registry().isPresenting(K::rulerBar));
    registry().canvasStateDidChange(7, 0);
    EXPECT_EQ(bar->idles, 1);
}

TEST_F(CanvasPresentersTest, ASlotIsFreeAsSoonAsItsPanelStartsLeaving) {
    auto bar = make({K::menuBar});
    registry().present(bar, false);
    bar->dismissAnimated(true);
    EXPECT_FALSE(registry().isPresenting(K::menuBar));
    // Still on screen while it slides away; a new bar may come meanwhile.
    EXPECT_NE(bar->panel()->parentViewController(), nullptr);
    EXPECT_TRUE(registry().present(make({K::menuBar}), true));
    // A presenter the registry does not hold is only logged.
    registry().removePresenter(make({K::menuBar}));
    EXPECT_TRUE(registry().isPresenting(K::menuBar));
}

TEST_F(CanvasPresentersTest, ChildScreensHearOfPanelsAndOfTheCanvas) {
    auto first = make({K::colorBar, "color0"});
    registry().present(first, false);
    auto panel = first->panel();
    EXPECT_EQ(first->subscriptions, 1);
    // Registered before it is embedded: a panel does not hear of itself coming.
    EXPECT_TRUE(panel->events.empty());
    auto second = make({K::menuBar});
    registry().present(second, false);
    second->dismissAnimated(false);
    screen->stopRendering();
    screen->startRendering();
    frames(2);
    registry().canvasStateDidChange(0, 9);
    // It hears of its own leaving: it stays below the screen while it slides away.
    const std::vector<std::string> expected{"presented other", "dismissed other", "destroyed",
                                            "initialized",     "state 9",         "dismissed self"};
    EXPECT_EQ(panel->events, expected);
    EXPECT_EQ(registry().canvasChildViewControllers().size(), 1u);
    frames(30);
    EXPECT_TRUE(registry().canvasChildViewControllers().empty());
}

TEST_F(CanvasPresentersTest, ClosingSettingsForAnotherToolBringsBackTheChoosersTool) {
    auto& cases = ToolCase::currentToolCases();
    auto eraser = cases.find("eraser");
    ASSERT_NE(eraser, cases.end());
    screen->tools().overrideTool = eraser->second->defaultTool();
    auto settings = make({K::toolSettings, "panel"});
    registry().present(settings, false);
    settings->dismissAnimated(false);
    EXPECT_EQ(screen->tools().overrideTool, nullptr);
    // Other kinds leave the override alone.
    screen->tools().overrideTool = eraser->second->defaultTool();
    auto bar = make({K::colorBar, "color0"});
    registry().present(bar, false);
    bar->dismissAnimated(false);
    EXPECT_NE(screen->tools().overrideTool, nullptr);
    screen->tools().overrideTool = nullptr;
}

TEST_F(CanvasPresentersTest, APanelModuleMayAddAKind) {
    CanvasPanelRules::registerKind({"test-layers-panel", false, CanvasPanelRules::Again::ignore, {K::menuBar},
                                    kCanvasTapTrigger});
    registry().present(make({K::menuBar}), false);
    auto layers = make({"test-layers-panel"});
    EXPECT_TRUE(registry().present(layers, false));
    EXPECT_FALSE(registry().isPresenting(K::menuBar));
    registry().canvasStateShouldChange(0, 7);
    EXPECT_TRUE(registry().isPresenting("test-layers-panel"));
    registry().canvasStateShouldChange(0, 8);
    EXPECT_FALSE(registry().isPresenting("test-layers-panel"));
    EXPECT_FALSE(registry().present(make({"no-such-kind"}), false));
}

}  // namespace
}  // namespace lumigra
