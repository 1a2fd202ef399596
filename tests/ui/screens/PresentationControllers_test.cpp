/*
 * Presents a panel from a root screen in an 800 by 600 window and checks where the centred,
 * sticky, zoom and fullscreen controllers place it and what dismisses it. A controller is created
 * for the panel and root before the panel is presented, because it has to be in place when the
 * presentation asks for it. Taps and drags go through the fixture's touches, so they depend on
 * real window positions and on hit testing. Animations run on the clock that advance() moves, so
 * checks of a final state wait for them first.
 */
#include "platform/view/controls/SimpleControls.h"
#include "tests/common/ScreenFixture.h"
#include "ui/screens/presentation/CenteredPresentationController.h"
#include "ui/screens/presentation/FullscreenPresentationController.h"
#include "ui/screens/presentation/StickyPresentationController.h"
#include "ui/screens/presentation/ZoomPresentationController.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

class PresentationControllerTest : public lumigra::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        root = openWindow(Rect(0, 0, 800, 600));
        panel = ViewController::make();
        panel->preferredContentSize = Size(400, 300);
        panel->modalPresentationStyle = ModalPresentationStyle::Custom;
    }
    // Presents the panel with a centred controller and waits for the animation.
    std::shared_ptr<CenteredPresentationController> presentCentred() {
        // Must come before the present call: create() also makes the controller the panel's
        // transitioning delegate.
        auto pc = CenteredPresentationController::create(panel, root);
        root->presentViewController(panel, true);
        advance(0.6);
        return pc;
    }
    void tap(Point at) {
        touches->down(1, at);
        advance(0.05);
        touches->up(1);
        // Waits after the release so that the recognizer can fire and any dismissal can get under
        // way.
        advance(0.4);
    }
    // A downward drag by `distance`, ending with a short move in `endDirection`.
    void drag(Point from, double distance, double endDirection) {
        // The finger covers `distance` in ten equal steps over 0.3 s, rests, then makes three
        // moves of 4 points. With 270 and an end direction of 1 it is released 282 points down;
        // with -1, 258 points down.
        touches->down(1, from);
        Point at = from;
        for (int i = 1; i <= 10; ++i) {
            advance(0.03);
            at = from + Point(0, distance * i / 10);
            touches->move(1, at);
        }
        advance(0.3);  // let the shown progress catch up
        for (int i = 0; i < 3; ++i) {
            advance(0.016);
            at = at + Point(0, 4 * endDirection);
            touches->move(1, at);
        }
        touches->up(1);
        advance(0.6);
    }

    std::shared_ptr<ViewController> root, panel;
    // The preferred 400 by 300 centred in the window: (800 - 400) / 2 = 200 and (600 - 300) / 2 =
    // 150.
    const Rect shown{200, 150, 400, 300};
};

}  // namespace

TEST_F(PresentationControllerTest, CentredPanelSitsOverDimmingAndOnlyATapOutsideDismissesIt) {
    auto pc = presentCentred();
    // The delegate is held through a weak pointer, so it has to be locked before it can be
    // compared.
    EXPECT_EQ(panel->transitioningDelegate.lock().get(), static_cast<TransitioningDelegate*>(pc.get()));
    EXPECT_EQ(panel->view()->frame(), shown);
    EXPECT_EQ(pc->dimmingView()->frame(), Rect(0, 0, 800, 600));
    EXPECT_DOUBLE_EQ(pc->dimmingView()->alpha(), 1);
    EXPECT_TRUE(pc->tapGestureRecognizer()->view());

    tap(Point(400, 300));  // on the panel
    EXPECT_EQ(root->presentedViewController(), panel);
    tap(Point(50, 50));  // on the dimming
    // tap() has already waited 0.4 s after the release, so this makes 0.6 s, the time the
    // presentation was given.
    advance(0.2);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(pc->dimmingView()->superview());
    EXPECT_FALSE(pc->tapGestureRecognizer()->view());
}

TEST_F(PresentationControllerTest, PanningThePanelDownDismissesOrSnapsBackByTheFinalDirection) {
    // Travel: 600 - 150 = 450; 60 % of it is 270 points.
    for (double endDirection : {1.0, -1.0}) {
        SCOPED_TRACE(endDirection > 0 ? "moving down" : "moving up");
        SetUp();
        auto pc = presentCentred();
        // Both runs let go past the middle of the travel, at 282 / 450 or 258 / 450 of it, so
        // distance alone does not decide; the last movement does.
        drag(Point(400, 200), 270, endDirection);
        if (endDirection > 0) {
            EXPECT_EQ(root->presentedViewController(), nullptr);
            EXPECT_FALSE(panel->view()->superview());
        } else {
            EXPECT_EQ(root->presentedViewController(), panel);
            EXPECT_EQ(panel->view()->frame(), shown);
            EXPECT_DOUBLE_EQ(panel->view()->alpha(), 1);
            EXPECT_DOUBLE_EQ(pc->dimmingView()->alpha(), 1);
            // After snapping back the controller must be ready for another drag: no interactive
            // start is pending and the pan recognizer is still attached.
            EXPECT_FALSE(pc->wantsInteractiveStart());
            EXPECT_TRUE(pc->panGestureRecognizer()->view());
        }
    }
}

TEST_F(PresentationControllerTest, APanStartingOnAControlInThePanelLeavesThePanelAlone) {
    auto pc = presentCentred();
    auto slider = View::make<Slider>();
    slider->setFrame(Rect(20, 20, 200, 40));
    panel->view()->addSubview(slider);
    // In the window the slider covers (220, 170, 200, 40), so the drag begins on it. The same
    // distance and direction started on the bare panel would dismiss it, as the panning test
    // shows.
    drag(Point(240, 190), 270, 1);
    EXPECT_EQ(root->presentedViewController(), panel);
}

TEST_F(PresentationControllerTest, ChangingTheDimmingStyleReplacesTheDimmingViewOnlyForANewStyle) {
    auto pc = presentCentred();
    auto blur = pc->dimmingView();
    // Style 1 is already in use, so setting it again must keep the very same view.
    pc->setDimmingStyle(1);
    EXPECT_EQ(pc->dimmingView(), blur);
    pc->setDimmingStyle(2);
    auto black = pc->dimmingView();
    ASSERT_NE(black, blur);
    EXPECT_EQ(black->frame(), blur->frame());
    // First among the subviews means at the back, so the new dimming does not cover the panel.
    EXPECT_EQ(black->superview()->subviews().front(), black);
    // The old dimming view is removed with a delay, so its removal can be checked only after the
    // clock has moved.
    advance(0.3);
    EXPECT_FALSE(blur->superview());
    EXPECT_DOUBLE_EQ(black->alpha(), 1);
}

TEST_F(PresentationControllerTest, PreferredSizesBeyondTheContainerAreCapped) {
    panel->preferredContentSize = Size(1000, 200);
    presentCentred();
    // The width is cut from 1000 to the container's 800. The height of 200 fits and is centred:
    // (600 - 200) / 2 = 200.
    EXPECT_EQ(panel->view()->frame(), Rect(0, 200, 800, 200));
}

TEST_F(PresentationControllerTest, StickyPanelsAlignWithTheirSourceSideAndFallBackWhenTooBig) {
    auto source = View::withFrame(Rect(100, 100, 300, 400));
    root->view()->addSubview(source);
    struct Case {
        std::int64_t side;
        Size size;
        Rect dimming, presented;
    };
    const Rect src(100, 100, 300, 400);
    // The panel sits inside the source, one point from the chosen side and centred along the other
    // axis. Leading gives x = 100 + 1 and y = 100 + (400 - 100) / 2 = 250; trailing gives x = 400
    // - 1 - 200 = 199; bottom gives y = 500 - 1 - 100 = 399. At 350 wide the panel no longer fits
    // the 300-point source, so it is centred in the window at x = (800 - 350) / 2 = 225.
    const Case cases[] = {
        {StickyPresentationController::Leading, {200, 100}, src, Rect(101, 250, 200, 100)},
        {StickyPresentationController::Trailing, {200, 100}, src, Rect(199, 250, 200, 100)},
        {StickyPresentationController::Top, {200, 100}, src, Rect(150, 101, 200, 100)},
        {StickyPresentationController::Bottom, {200, 100}, src, Rect(150, 399, 200, 100)},
        // Exactly as wide as the source: no horizontal spacing.
        {StickyPresentationController::Leading, {300, 100}, src, Rect(100, 250, 300, 100)},
        // Wider than the source: the centred placement over the whole container.
        {StickyPresentationController::Leading, {350, 100}, Rect(0, 0, 800, 600), Rect(225, 250, 350, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        // Each case gets a new panel and controller but shares the root and the source, so the
        // dismissal at the end of the loop is needed before the next panel can be presented.
        panel = ViewController::make();
        panel->preferredContentSize = c.size;
        panel->modalPresentationStyle = ModalPresentationStyle::Custom;
        auto pc = CenteredPresentationController::create<StickyPresentationController>(panel, root);
        pc->side = c.side;
        pc->spacing = 1;
        pc->setSourceView(source);
        root->presentViewController(panel, false);
        Rect d, p;
        pc->getDimmingRect(&d, &p);
        EXPECT_EQ(d, c.dimming);
        EXPECT_EQ(p, c.presented);
        EXPECT_EQ(panel->view()->frame(), c.presented);
        root->dismissViewControllerAnimated(false);
    }
}

TEST_F(PresentationControllerTest, ZoomPinchFractionAndCloseButton) {
    // The fraction is (1 - scale) / 0.5 held between 0 and 1: a scale of 0.75 gives 0.5, 0.2 stops
    // at 1, and spreading the fingers to 1.3 stays at 0.
    for (auto [scale, fraction] : {std::pair{1.0, 0.0}, {0.75, 0.5}, {0.5, 1.0}, {0.2, 1.0}, {1.3, 0.0}})
        EXPECT_DOUBLE_EQ(ZoomPresentationController::pinchFraction(scale), fraction) << scale;

    auto source = View::withFrame(Rect(10, 20, 80, 60));
    root->view()->addSubview(source);
    auto pc = CenteredPresentationController::create<ZoomPresentationController>(panel, root);
    pc->setSourceView(source);
    root->presentViewController(panel, true);
    // The panel starts over its source.
    FrameClock::shared().advanceFrames(1);
    auto start = panel->view()->layer()->presentation<AffineTransform>("transform");
    // The source is 80 wide and the panel 400, so the panel starts at a scale of 0.2. The
    // tolerance allows for the frame that has already played.
    EXPECT_NEAR(start.a, 80.0 / 400, 0.02);
    advance(0.6);
    EXPECT_EQ(panel->view()->transform(), AffineTransform::identity());
    EXPECT_DOUBLE_EQ(pc->closeButton()->alpha(), 1);
    // The button's right edge lies 10 points inside the 800-point container.
    EXPECT_EQ(pc->closeButton()->frame().maxX(), 790);
    EXPECT_FALSE(pc->panGestureRecognizer()->isEnabled());
    pc->closeButton()->sendActionsForControlEvents(ControlEventTouchUpInside);
    advance(0.6);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PresentationControllerTest, FullscreenBackgroundPassesTouchesThroughOrSwallowsThem) {
    auto button = View::withFrame(Rect(0, 0, 100, 100));
    root->view()->addSubview(button);
    panel->preferredContentSize = {};
    auto pc = FullscreenPresentationController::create(panel, root);
    // Hands out the controller built by the test, so that the test can configure it and look into
    // it while it is presenting.
    struct Presenter : TransitioningDelegate {
        std::shared_ptr<PresentationController> pc;
        std::shared_ptr<PresentationController> presentationControllerForPresented(
            const std::shared_ptr<ViewController>&, const std::shared_ptr<ViewController>&,
            const std::shared_ptr<ViewController>&) override {
            return pc;
        }
    };
    auto presenter = std::make_shared<Presenter>();
    presenter->pc = pc;
    // This pointer is weak, so the local `presenter` has to stay alive for as long as the panel
    // needs its delegate.
    panel->transitioningDelegate = presenter;
    pc->passthroughViews = {button};
    auto content = View::withFrame(Rect(300, 300, 100, 100));
    panel->view()->setUserInteractionEnabled(true);
    root->presentViewController(panel, false);
    // The toast's own view covers nothing but its content.
    panel->view()->setFrame(Rect(300, 300, 100, 100));

    // The first point lies on the pass-through button and reaches it, although the background is
    // in front; the second lies beside it and stops at the background.
    EXPECT_EQ(window->hitTest(Point(50, 50)), button);
    EXPECT_EQ(window->hitTest(Point(500, 50)), pc->backgroundView());
    EXPECT_FALSE(pc->shouldDismissOnBackgroundInteraction());
    // Dismissal is off by default, so the background takes this tap without closing the panel.
    tap(Point(500, 50));
    EXPECT_EQ(root->presentedViewController(), panel);

    pc->setShouldDismissOnBackgroundInteraction(true);
    // Naming a direction switches the swipe recognizer on, and a plain tap must still dismiss.
    pc->setDismissalDirection("left");
    EXPECT_TRUE(pc->swipeGestureRecognizer()->isEnabled());
    EXPECT_EQ(pc->swipeGestureRecognizer()->direction, unsigned(SwipeLeft));
    tap(Point(500, 50));
    advance(0.5);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PresentationControllerTest, FullscreenStyleTwoLeavesAColumnOnlyForASplitView) {
    auto pc = FullscreenPresentationController::create(panel, root);
    pc->style = 2;
    auto container = View::withFrame(Rect(0, 0, 800, 600));
    pc->setContainerView(container);
    // No split view is involved here, so style 2 still fills the container.
    EXPECT_EQ(pc->frameOfPresentedViewInContainerView(), Rect(0, 0, 800, 600));
    pc->style = 1;
    root->view()->setFrame(Rect(0, 0, 500, 600));
    // Style 1 follows the root view, now 500 wide, although the container is still 800.
    EXPECT_EQ(pc->frameOfPresentedViewInContainerView(), Rect(0, 0, 500, 600));
}
