/*
 * Drives a stack of side-by-side panels in a 1000 by 700 window and checks frames, hook order,
 * dismissal by tapping and screens presented from the stack. A test makes panels with panel(), and
 * show() puts the first into a stack, presents it and lets the layout settle; later panels are
 * pushed from one already in the stack. The panels write their hooks into one shared log, so the
 * order between different panels can be checked as well. Tests clear that log between steps to
 * look at one operation at a time.
 */
#include "tests/common/ScreenFixture.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/presentation/StickyPresentationController.h"
#include "ui/screens/stack/StackViewController.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

// A stacked screen that writes down the hooks it hears, in one log shared by a test.
struct Panel : ViewController, StackedViewController {
    std::string name;
    // Not owned. Panels made by the fixture point at its log; with null the hooks are silently
    // dropped.
    std::vector<std::string>* log = nullptr;
    void note(const std::string& what) { if (log) log->push_back(name + ":" + what); }
    void willMoveToTop() override { note("willTop"); }
    void didMoveToTop() override { note("didTop"); }
    void willMoveBelow(const std::shared_ptr<ViewController>& c) override {
        // The cast is unchecked, so a controller pushed above a Panel in these tests must itself
        // be a Panel.
        note("willBelow " + std::static_pointer_cast<Panel>(c)->name);
    }
    void didMoveBelow(const std::shared_ptr<ViewController>& c) override {
        note("didBelow " + std::static_pointer_cast<Panel>(c)->name);
    }
};

class StackTest : public lumigra::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Comes before any test presents a screen, so that their present calls go through the
        // replacement.
        ViewControllerUtils::installPresentReplacement();
        openWindow(Rect(0, 0, 1000, 700));
    }

    // A height of 0 states no preference, which suits stacks anchored at the leading or trailing
    // edge: there the panel takes the full height.
    std::shared_ptr<Panel> panel(const std::string& name, double width, double height = 0) {
        auto p = ViewController::make<Panel>();
        p->name = name;
        p->log = &log;
        p->preferredContentSize = Size(width, height);
        return p;
    }
    std::shared_ptr<StackViewController> show(const std::shared_ptr<ViewController>& root, std::int64_t anchor,
                                              double spacing = 0) {
        auto stack = StackViewController::stackViewControllerWithRootViewController(root, anchor);
        // Set before presenting, so that the first layout already includes the spacing.
        stack->setSpacing(spacing);
        screen->presentViewController(stack, false);
        settle();
        return stack;
    }
    void settle() { advance(0.5); }
    Rect frameInWindow(const std::shared_ptr<ViewController>& c) {
        auto v = c->view();
        // Panels nest inside the backing views of earlier panels, so a plain frame would be
        // relative to its parent; window coordinates make the panels comparable.
        return v->convertRectTo(v->bounds(), window.get());
    }
    void tap(Point at) {
        touches->down(1, at);
        advance(0.05);
        touches->up(1);
        advance(0.4);
    }

    std::vector<std::string> log;
};

}  // namespace

TEST_F(StackTest, RootPanelSlidesOutFromItsAnchoredEdgeClampedToTheStack) {
    struct Case { std::int64_t anchor; Size preferred; Rect expected; };
    // The anchor decides which preferred dimension counts; the other one fills the stack. Trailing
    // starts at 1000 - 300 = 700 and bottom at 700 - 200 = 500. Sizes of 1500 and 900 are cut to
    // the stack's 1000 and 700.
    for (auto [anchor, preferred, expected] : std::vector<Case>{
             {StackViewController::Leading, {300, 0}, {0, 0, 300, 700}},
             {StackViewController::Trailing, {300, 0}, {700, 0, 300, 700}},
             {StackViewController::Top, {0, 200}, {0, 0, 1000, 200}},
             {StackViewController::Bottom, {0, 200}, {0, 500, 1000, 200}},
             {StackViewController::Leading, {1500, 0}, {0, 0, 1000, 700}},
             {StackViewController::Bottom, {0, 900}, {0, 0, 1000, 700}},
         }) {
        SCOPED_TRACE(anchor);
        SetUp();
        auto root = panel("root", preferred.width, preferred.height);
        auto stack = show(root, anchor);
        EXPECT_EQ(frameInWindow(root), expected);
        EXPECT_EQ(stack->contentViews().size(), 1u);
        EXPECT_EQ(stack->preferredContentSize, Size(1000, 700));
        // Pairs with the SetUp at the top of the loop, so the next case starts from a new window.
        TearDown();
    }
}

TEST_F(StackTest, PushShiftsTheRowToFitAndPopBringsItBackButNeverPastTheEdge) {
    auto root = panel("root", 600);
    auto stack = show(root, StackViewController::Leading);
    EXPECT_EQ(log, (std::vector<std::string>{"root:willTop", "root:didTop"}));
    log.clear();

    auto next = panel("next", 600);
    stack->pushViewController(next, root, true);
    settle();
    // Two panels of 600 need 1200 points in a stack of 1000, so the row moves left by 200. That
    // puts the root at -200 and the new panel at 400, with its far edge exactly at 1000.
    EXPECT_DOUBLE_EQ(stack->rootConstraint()->constant(), -200);
    EXPECT_EQ(frameInWindow(root), Rect(-200, 0, 600, 700));
    EXPECT_EQ(frameInWindow(next), Rect(400, 0, 600, 700));
    EXPECT_EQ(next->parentViewController(), stack);
    // The "will" hooks come before the "did" hooks, and the covered panel hears the first and the
    // last of the four.
    EXPECT_EQ(log, (std::vector<std::string>{"root:willBelow next", "next:willTop", "next:didTop",
                                             "root:didBelow next"}));
    log.clear();

    EXPECT_EQ(stack->popViewControllerAnimated(true), next);
    settle();
    // The remaining 600 points fit, so the shift returns to 0 and goes no further, which would
    // leave a gap at the edge.
    EXPECT_DOUBLE_EQ(stack->rootConstraint()->constant(), 0);
    EXPECT_EQ(frameInWindow(root), Rect(0, 0, 600, 700));
    EXPECT_FALSE(next->view()->superview());
    EXPECT_FALSE(next->parentViewController());
    // The popped panel hears nothing; just the panel uncovered by the pop is told.
    EXPECT_EQ(log, (std::vector<std::string>{"root:willTop", "root:didTop"}));
    log.clear();

    // The root is never popped.
    EXPECT_EQ(stack->popViewControllerAnimated(true), nullptr);
    // A panel that is not in the stack gives an empty optional here, while the overload with a
    // third argument gives an empty list. Neither may fire a hook.
    EXPECT_FALSE(stack->popToViewController(panel("stranger", 100), true).has_value());
    EXPECT_TRUE(stack->popToViewController(panel("stranger", 100), true, {}).empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(StackTest, SpacingKeepsTheRootInsideUntilTheFirstPushAndChangingItRelaysOutWithoutHooks) {
    auto root = panel("root", 300);
    auto stack = show(root, StackViewController::Leading, 20);
    EXPECT_EQ(frameInWindow(root), Rect(20, 0, 300, 700));
    auto next = panel("next", 300);
    stack->pushViewController(next, root, false);
    // With the root at 0, the next panel starts after its 300 points and the spacing of 20.
    EXPECT_EQ(frameInWindow(next), Rect(320, 0, 300, 700));
    EXPECT_DOUBLE_EQ(stack->rootConstraint()->constant(), 0);  // never above 0 after a push
    EXPECT_EQ(frameInWindow(root), Rect(0, 0, 300, 700));

    log.clear();
    stack->setSpacing(10);
    stack->setAnchor(StackViewController::Trailing);
    EXPECT_EQ(frameInWindow(root), Rect(700, 0, 300, 700));
    // From the trailing edge the row grows leftwards: the root starts at 1000 - 300 = 700 and the
    // next panel at 700 - 10 - 300 = 390.
    EXPECT_EQ(frameInWindow(next), Rect(390, 0, 300, 700));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stack->contentViews().size(), 2u);
}

TEST_F(StackTest, PushFromALowerPanelReplacesThePanelsAboveItInOneStep) {
    auto root = panel("root", 200), a = panel("a", 200), b = panel("b", 200), c = panel("c", 200);
    auto stack = show(root, StackViewController::Leading);
    stack->pushViewController(a, root, false);
    stack->pushViewController(b, a, false);
    log.clear();
    // Pushing from `a` while `b` is on top removes `b` and puts `c` in its place at x = 200 + 200
    // = 400. In the log `a` goes straight below `c` without first being told that it is on top,
    // and `b` hears nothing.
    stack->pushViewController(c, a, true);
    settle();
    EXPECT_EQ(stack->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{root, a, c}));
    EXPECT_FALSE(b->parentViewController());
    EXPECT_EQ(frameInWindow(c), Rect(400, 0, 200, 700));
    EXPECT_EQ(log, (std::vector<std::string>{"a:willBelow c", "c:willTop", "c:didTop", "a:didBelow c"}));

    auto popped = stack->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(popped.has_value());
    // Popped panels are listed from the top down.
    EXPECT_EQ(*popped, (std::vector<std::shared_ptr<ViewController>>{c, a}));
    EXPECT_EQ(stack->topViewController(), root);
}

TEST_F(StackTest, TheAreaBesideThePanelsDismissesOnlyADismissableStack) {
    int taps = 0;
    screen->view()->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; }));
    auto stack = show(panel("root", 300), StackViewController::Leading);
    // The panel ends at x = 300, so this point lies beside it. The stack is not dismissable yet
    // and lets the tap through.
    tap(Point(700, 300));
    EXPECT_EQ(taps, 1);  // reached the screen behind
    EXPECT_EQ(screen->presentedViewController(), stack);

    stack->setDismissable(true);
    stack->setSpacing(0);  // lays the panels out again with tapping backing views
    tap(Point(700, 300));
    settle();
    // The count stays at 1 because the stack took this tap itself instead of passing it on.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// A later panel lies inside the earlier panel's backing view: a tap on it is the panel's,
// never the backing view's, however deep the panels nest.
TEST_F(StackTest, ATapOnAPushedPanelOfADismissableStackKeepsTheStack) {
    // The panels cover 0 to 300, 300 to 600 and 600 to 800. Their 800 points fit into 1000, so
    // nothing shifts and the three taps land in the middle of each panel.
    auto root = panel("root", 300), second = panel("second", 300), third = panel("third", 200);
    auto stack = StackViewController::stackViewControllerWithRootViewController(root, StackViewController::Leading);
    // Set before presenting, which show() has no way to do, so the first layout already has
    // tapping backing views and no new layout is needed.
    stack->setDismissable(true);
    screen->presentViewController(stack, false);
    settle();
    stack->pushViewController(second, root, false);
    stack->pushViewController(third, second, false);
    settle();
    for (Point inside : {Point(150, 300), Point(450, 300), Point(700, 300)}) {
        tap(inside);
        settle();
        EXPECT_EQ(screen->presentedViewController(), stack) << inside.x;
    }
    tap(Point(900, 300));  // beside the last panel
    settle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(StackTest, ScreensPresentedFromAPanelSitBesideItAndPoppingThePanelForgetsIt) {
    auto root = panel("root", 300), source = panel("source", 300);
    auto stack = show(root, StackViewController::Leading);
    stack->pushViewController(source, root, false);

    auto stranger = panel("stranger", 100);
    auto sheet = ViewController::make();
    sheet->preferredContentSize = Size(200, 200);
    // The stranger is not in the stack, so the request is ignored and the sheet stays free for the
    // next call.
    stack->presentViewController(sheet, stranger, false);
    EXPECT_EQ(stack->presentedViewController(), nullptr);

    stack->presentViewController(sheet, source, false);
    settle();
    ASSERT_EQ(stack->presentedViewController(), sheet);
    auto sticky = stack->presentationControllerOfPresentedViewController();
    ASSERT_TRUE(sticky);
    // Content views follow the order of the panels, so index 1 belongs to `source`, the panel
    // above the root.
    EXPECT_EQ(sticky->sourceView(), stack->contentViews()[1]);
    EXPECT_EQ(stack->visibleViewController(), sheet);

    std::weak_ptr<Panel> weakSource = source;
    stack->popViewControllerAnimated(false);
    // Drops the test's own reference. If the weak pointer then expires, neither the stack nor the
    // presentation still holds the popped panel.
    source.reset();
    EXPECT_TRUE(weakSource.expired());
    EXPECT_FALSE(stack->presentationSourceViewController());
    stack->viewWillTransitionToSize(Size(800, 700));  // finds no panel to place the sheet beside
    EXPECT_EQ(stack->presentedViewController(), sheet);
}

TEST_F(StackTest, PresentingOverADismissableScreenMakesRoomAndAPresentedStackTakesTheRequest) {
    struct Dismissable : ViewController {
        bool isDismissable() const override { return true; }
    };
    auto toast = ViewController::make<Dismissable>();
    screen->presentViewController(toast, false);
    auto next = ViewController::make();
    screen->presentViewController(next, false);
    // The toast counts as dismissable, so it is taken down to free the screen for `next`.
    EXPECT_EQ(screen->presentedViewController(), next);
    EXPECT_FALSE(toast->presentingViewController());
    // Clears the screen, so that the stack below is presented by `screen` itself.
    next->dismissViewControllerAnimated(false);

    auto stack = show(panel("root", 300), StackViewController::Leading);
    auto sheet = ViewController::make();
    screen->presentViewController(sheet, false);
    // The stack was not made dismissable, so it stays, and the sheet asked of `screen` is
    // presented by the stack instead.
    EXPECT_EQ(stack->presentedViewController(), sheet);
    EXPECT_EQ(screen->presentedViewController(), stack);
}
