/*
 * Drives a navigation stack by calls and by an edge pan, and checks that the stack, the parent
 * links, the view hierarchy and the appearance callbacks agree afterwards. The screens write their
 * callbacks into one log shared with the fixture, which is cleared before the part under test.
 * Animated steps and touches need simulated time to pass before the outcome is read. The last test
 * uses a controller of its own, whose bar is hidden before it goes into a window.
 */
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/navigation/NavigationController.h"
#include "tests/common/ScreenFixture.h"

using namespace lumigra::platform;

namespace {

// A screen that records its appearance callbacks as "name.callback". It does not own the log,
// which must outlive it.
struct Screen : ViewController {
    std::string name;
    std::vector<std::string>* log;
    // The title is copied from `name`, because `n` has already been moved from at this point.
    Screen(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) { title = name; }
    void note(const char* what) { log->push_back(name + "." + what); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
};

class NavigationTest : public lumigra::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        first = ViewController::make<Screen>("first", &log);
        second = ViewController::make<Screen>("second", &log);
        nav = openWindow(Rect(0, 0, 400, 600), NavigationController::create(first));
        // The appearance is run by hand so that the first screen counts as shown. Clearing the log
        // afterwards keeps these callbacks out of the tests.
        nav->beginAppearanceTransition(true);
        nav->endAppearanceTransition();
        log.clear();
    }
    std::vector<std::string> log;
    std::shared_ptr<Screen> first, second;
    std::shared_ptr<NavigationController> nav;
};

}  // namespace

TEST_F(NavigationTest, PushAndPopMoveTheScreensAndKeepContainmentAndAppearanceInStep) {
    // What is left below the bar: 600 - 44 = 556.
    const Rect content(0, 44, 400, 556);
    EXPECT_EQ(first->view()->convertRectTo(first->view()->bounds(), nullptr), content);
    // The same two screens go through both rounds, so the second round also shows that a popped
    // screen can be pushed again.
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        log.clear();
        nav->pushViewController(second, animated);
        advance(0.5);
        EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{first, second}));
        EXPECT_EQ(second->parentViewController(), nav);
        EXPECT_EQ(second->view()->convertRectTo(second->view()->bounds(), nullptr), content);
        // The covered screen stays in the stack, but its view is taken out of the hierarchy until
        // the pop.
        EXPECT_FALSE(first->view()->superview());
        EXPECT_EQ(*nav->titleLabel()->text(), "second");
        EXPECT_FALSE(nav->backButton()->isHidden());

        EXPECT_EQ(nav->popViewControllerAnimated(animated), second);
        advance(0.5);
        EXPECT_EQ(nav->viewControllers(), std::vector<std::shared_ptr<ViewController>>{first});
        EXPECT_EQ(second->parentViewController(), nullptr);
        EXPECT_TRUE(first->view()->superview());
        // In both directions the leaving screen comes first, in the "will" pair and again in the
        // "did" pair.
        EXPECT_EQ(log, (std::vector<std::string>{"first.willDisappear", "second.willAppear", "first.didDisappear",
                                                 "second.didAppear", "second.willDisappear", "first.willAppear",
                                                 "second.didDisappear", "first.didAppear"}));
    }
}

TEST_F(NavigationTest, EdgePanPopsWhenPastHalfAndACancelledPopRestoresTheStack) {
    nav->pushViewController(second, false);
    TouchSequencer touches(window);
    // Starts 5 from the left edge and covers the distance in ten steps over half a second, then
    // rests before lifting. The position alone then decides: 120 of 400 is 30 percent and goes
    // back, 260 is 65 percent and pops.
    auto swipe = [&](double distance) {
        touches.down(1, Point(5, 300));
        for (int i = 1; i <= 10; ++i) {
            advance(0.05);
            touches.move(1, Point(5 + distance * i / 10, 300));
        }
        advance(0.2);  // still: no flick
        touches.move(1, Point(5 + distance, 300));
        advance(0.1);
        touches.up(1);
        advance(0.5);
    };
    log.clear();
    swipe(120);  // less than half of 400
    EXPECT_EQ(nav->topViewController(), second);
    EXPECT_EQ(second->parentViewController(), nav);
    // Relative to the container below the bar, hence y 0 and not 44.
    EXPECT_EQ(second->view()->frame(), Rect(0, 0, 400, 556));
    EXPECT_FALSE(first->view()->superview());
    EXPECT_TRUE(second->isAppeared());
    EXPECT_FALSE(first->isAppeared());
    // A cancelled pop turns both screens round: "first" gets willAppear and then willDisappear
    // without ever a didAppear, and "second" ends as appeared again.
    EXPECT_EQ(log, (std::vector<std::string>{"second.willDisappear", "first.willAppear", "first.willDisappear",
                                             "second.willAppear", "first.didDisappear", "second.didAppear"}));
    swipe(260);
    EXPECT_EQ(nav->topViewController(), first);
    EXPECT_EQ(second->parentViewController(), nullptr);
    EXPECT_TRUE(first->isAppeared());
}

TEST_F(NavigationTest, ABarHiddenBeforeTheViewLoadsStaysHiddenAndGivesTheContentItsPlace) {
    auto alone = ViewController::make<Screen>("alone", &log);
    auto hidden = NavigationController::create(alone);
    hidden->setNavigationBarHidden(true);
    auto shown = openWindow(Rect(0, 0, 400, 600), hidden);
    shown->view()->layoutIfNeeded();
    ASSERT_TRUE(hidden->isViewLoaded());
    EXPECT_TRUE(hidden->navigationBar()->isHidden());
    // Under a visible bar this would be 44.
    EXPECT_EQ(alone->view()->frame().origin.y, 0);
}
