// The ruler screens as a canvas screen shows them through its presenter registry: the
// rulers' entry point and its key open the list, a chosen ruler reaches the engine with
// its overlay, detail and guide bars, drawing shrinks the bars and hides the overlay
// until the canvas rests, and the entry point again clears the ruler.

#include "canvas/support/CanvasScreenFixture.h"
#include "canvas/tools/ToolCase.h"
#include "app/coredata/CoreDataManager.h"
#include "app/help/Help.h"
#include "app/help/HelpBubble.h"
#include "app/help/HelpCounters.h"
#include "app/help/HelpGroup.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/help/HelpServices.h"
#include "ui/views/BubbleChildPresenter.h"
#include "engine/canvas/EngineCanvas.h"
#include "platform/view/input/KeyInput.h"
#include "rulers/bar/RulerBarListViewController.h"
#include "rulers/bar/RulerBarViewController.h"
#include "rulers/canvas/CanvasRulerPanels.h"
#include "rulers/canvas/RulerPanelPresenters.h"
#include "rulers/model/RulerIdentifiers.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::testing;
namespace K = CanvasPanelKinds;

namespace {

struct RulerPanelsOnCanvas : CanvasScreenTest {
    void SetUp() override {
        CanvasScreenTest::SetUp();
        ToolCase::resetForTesting();
        for (const auto& ruler : Ruler::allRulers()) ruler->setup();
        // The app installs the tool panels first, and they take the screen hook's one
        // replaceOnce: the panels installed after them must still reach every screen.
        CanvasViewController::viewDidLoadHook().replaceOnce([](const auto& previous, CanvasViewController& s) {
            previous(s);
        });
        CanvasRulerPanels::install();
        showNewDrawing("Rulers.lmz");
        panels = CanvasRulerPanels::of(*screen);
        ASSERT_TRUE(panels);
    }
    void TearDown() override {
        panels.reset();
        CanvasScreenTest::TearDown();
    }
    template <class Controller>
    std::shared_ptr<Controller> shown(const std::string& kind) {
        auto presenter = screen->presenters().presenter(kind);
        return presenter ? std::dynamic_pointer_cast<Controller>(presenter->childViewController()) : nullptr;
    }
    std::shared_ptr<CanvasRulerPanels> panels;
};

}  // namespace

TEST_F(RulerPanelsOnCanvas, TheKeyOpensTheListAndAChosenRulerComesWithItsOverlayAndBars) {
    auto commands = screen->keyCommands();
    auto key = std::find_if(commands.begin(), commands.end(), [](const auto& c) {
        return c->input == "r" && c->modifierFlags == platform::KeyModifierCommand;
    });
    ASSERT_NE(key, commands.end());
    (*key)->action(**key);
    auto list = shown<RulerBarListViewController>(K::rulerBar);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->identifier(), rulers::kRulerCase);

    list->chooseRuler(Ruler::rulerWithIdentifier(rulers::kEllipse));
    frames(20);
    EXPECT_EQ(screen->rulers().ruler, Ruler::rulerWithIdentifier(rulers::kEllipse));
    auto overlay = shown<RulerOverlayPanel>(K::rulerOverlay);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->overlay()->ruler()->identifier(), rulers::kEllipse);
    auto detail = shown<RulerBarViewController>(K::rulerBar);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->identifier(), rulers::kEllipse);
    EXPECT_TRUE(screen->presenters().isPresenting(K::rulerGuide));
    // Touches that miss the overlay's handles reach the canvas.
    const auto corner = overlay->view()->convertPointFrom({2, 2}, screen->view().get());
    EXPECT_NE(overlay->view()->hitTest(corner), overlay->view());

    // Drawing shrinks the detail and guide bars to their icons and hides the overlay
    // until the canvas rests.
    screen->presenters().dismissPresentersWithState(7, true);
    EXPECT_TRUE(detail->isReduced());
    EXPECT_TRUE(shown<RulerBarViewController>(K::rulerGuide)->isReduced());
    EXPECT_LT(overlay->view()->alpha(), 0.01);
    screen->presenters().canvasStateDidChange(7, 0);
    EXPECT_GT(overlay->view()->alpha(), 0.99);

    // The entry point with the bar shown leaves no ruler and closes every ruler screen.
    CanvasRulerPanels::presentRulerPanel(screen, nullptr);
    EXPECT_FALSE(screen->rulers().ruler);
    for (const auto& kind : {K::rulerBar, K::rulerGuide, K::rulerOverlay, K::rulerOptions})
        EXPECT_FALSE(screen->presenters().isPresenting(kind)) << kind;
    canvasSynchronized(canvas(), [&] { EXPECT_FALSE(canvas()->rulerMaskLayer); });
}

TEST_F(RulerPanelsOnCanvas, TheListClosesWhenDrawingStartsAndOptionCardsComeWithTheirRuler) {
    CanvasRulerPanels::presentRulerPanel(screen, nullptr);
    ASSERT_TRUE(screen->presenters().isPresenting(K::rulerBar));
    screen->presenters().dismissPresentersWithState(7, true);
    EXPECT_FALSE(screen->presenters().isPresenting(K::rulerBar));

    CanvasRulerPanels::presentRulerPanel(screen, nullptr);
    shown<RulerBarListViewController>(K::rulerBar)->chooseRuler(Ruler::rulerWithIdentifier(rulers::kSymmetry));
    EXPECT_EQ(screen->rulers().ruler, Ruler::rulerWithIdentifier(rulers::kSymmetry));
    canvasSynchronized(canvas(), [&] { EXPECT_GT(canvas()->symmetryMode, 0); });
    // The symmetry card comes with its ruler; symmetry has no guide bar.
    EXPECT_TRUE(panels->isPresentingRulerOptions());
    EXPECT_FALSE(panels->isPresentingRulerGuide());
    panels->clearRuler();
    canvasSynchronized(canvas(), [&] { EXPECT_EQ(canvas()->symmetryMode, 0); });
}

TEST_F(RulerPanelsOnCanvas, FromAButtonTheListStandsBesideItWithItsLastRowLevelWithIt) {
    window->setFrame(platform::Rect(0, 0, 1024, 768));
    window->layoutIfNeeded();
    frames(2);
    auto button = platform::View::make();
    button->setFrame({{10, 600}, {40, 50}});
    screen->view()->addSubview(button);
    CanvasRulerPanels::presentRulerPanel(screen, button);
    frames(20);
    auto list = shown<RulerBarListViewController>(K::rulerBar);
    ASSERT_TRUE(list);
    const auto frame = list->view()->convertRectTo(list->view()->bounds(), screen->view().get());
    EXPECT_NEAR(frame.origin.y + frame.size.height, 650, 1);
    EXPECT_NEAR(frame.origin.x, 58, 1);
    EXPECT_GT(frame.origin.y, 0);
}

TEST_F(RulerPanelsOnCanvas, ChoosingTheStraightLineShowsItsBubbleOverTheCanvasOnce) {
    CoreDataManager::resetSharedManager();  // counters of this test's home only
    Help::reloadForTesting();
    HelpGroup::reloadForTesting();
    HelpBubble::reloadForTesting();
    installHelp();
    panels->presentRulerBar(rulers::kRulerCase);
    auto list = shown<RulerBarListViewController>(K::rulerBar);
    ASSERT_TRUE(list);
    list->chooseRuler(Ruler::rulerWithIdentifier(rulers::kStraightLine));
    frames(20);
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), "canvas.rulers-line");
    EXPECT_FALSE(ViewControllerUtils::bubbleChildPresenter(*screen)->sourceView);
    // Once per run: chosen again, the ruler brings no bubble back.
    ViewControllerUtils::dismissHelpBubble(*screen);
    frames(20);
    list->chooseRuler(Ruler::rulerWithIdentifier(rulers::kStraightLine));
    frames(20);
    EXPECT_FALSE(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen));
    HelpServices::shared() = {};
}

// Drawing closes the list wholly: it slides back behind the tool bar it came from (it
// sits below the bar, so no frame of its way out shows over the bar) and then leaves the
// screen.
TEST_F(RulerPanelsOnCanvas, TheListClosesBehindTheToolBarItCameFrom) {
    window->setFrame(platform::Rect(0, 0, 1024, 768));
    window->layoutIfNeeded();
    frames(2);
    auto toolBar = platform::View::make();
    toolBar->setFrame({{0, 28}, {60, 712}});
    auto button = platform::View::make();
    button->setFrame({{6, 560}, {48, 50}});
    toolBar->addSubview(button);
    screen->view()->addSubview(toolBar);
    CanvasRulerPanels::presentRulerPanel(screen, button);
    frames(20);
    auto list = shown<RulerBarListViewController>(K::rulerBar);
    ASSERT_TRUE(list);
    auto view = list->view();
    const auto& siblings = screen->view()->subviews();
    const auto at = [&](const std::shared_ptr<platform::View>& v) { return std::find(siblings.begin(), siblings.end(), v); };
    ASSERT_NE(at(view), siblings.end());
    EXPECT_LT(at(view), at(toolBar)) << "the list is drawn over the tool bar";
    screen->presenters().dismissPresentersWithState(7, true);
    EXPECT_FALSE(screen->presenters().isPresenting(K::rulerBar));
    for (int i = 0; i < 30; ++i) {
        frames(1);
        if (!view->superview()) break;
        // Whatever of the list is out from behind the bar lies right of it, under no part of the bar.
        const auto frame = view->convertRectTo(view->bounds(), screen->view().get());
        EXPECT_GE(frame.maxX(), 0);
    }
    EXPECT_FALSE(view->superview()) << "the list stays on screen after it closed";
}
