/*
 * Tests how ChildPresenter puts a child controller's view into a parent and takes it out again,
 * using a panel that slides up from the bottom edge. Presenting adds the view in its hidden layout
 * and then switches to the visible one; dismissing ends with the child removed from the parent.
 * The panel logs its parent changes, which shows when each step is reported. Frames give the final
 * model values, while the layer's presentation values give what is on screen at the current
 * virtual time.
 */
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/input/TouchSequencer.h"
#include "ui/views/ChildPresenter.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

// Adds nothing but a type of its own, which lets the factory's kind check tell a proper parent
// from a plain ViewController.
struct CanvasScreen : ViewController {};
struct PanelScreen : ViewController {
    // Parent changes in the order they are reported. The "-nil" entries stand for calls with a
    // null parent, which is how removal shows up.
    std::vector<std::string> log;
    void didMoveToParentViewController(const std::shared_ptr<ViewController>& p) override {
        log.push_back(p ? "did-move" : "did-move-nil");
    }
    void willMoveToParentViewController(const std::shared_ptr<ViewController>& p) override {
        log.push_back(p ? "will-move" : "will-move-nil");
    }
};

// A bottom panel, 100 high: below the parent's bottom edge when hidden, on it when shown.
class BottomPanelPresenter : public ChildPresenter {
public:
    static std::string className() { return "BottomPanelPresenter"; }
    std::string presenterClassName() const override { return className(); }
    // The string passed with each kind is the name that the factory's error message prints.
    static ViewControllerKind parentViewControllerClass() { return ViewControllerKind::of<CanvasScreen>("CanvasScreen"); }
    static ViewControllerKind childViewControllerClass() { return ViewControllerKind::of<PanelScreen>("PanelScreen"); }
    // Read in prepareAttributes, so it has to be set before the panel is presented.
    bool interactive = false;

    // Fixes only what both layouts share: the side edges and the height. The vertical position is
    // left to the attributes. The child is added first because constraints between two views need
    // a common ancestor, and its autoresizing mask is switched off so that it adds no competing
    // constraints.
    void addPresentedView() override {
        auto parent = parentViewController()->view();
        auto child = childViewController()->view();
        parent->addSubview(child);
        child->setTranslatesAutoresizingMaskIntoConstraints(false);
        LayoutConstraint::activateConstraints({
            child->leadingAnchor().constraintEqualTo(parent->leadingAnchor()),
            child->trailingAnchor().constraintEqualTo(parent->trailingAnchor()),
            child->heightAnchor().constraintEqualToConstant(100),
        });
    }
    void prepareAttributes() override {
        ChildPresenter::prepareAttributes();
        auto parent = parentViewController()->view();
        auto child = childViewController()->view();
        // With the parent 300 high, the visible layout puts the panel at 200 to 300 and the hidden
        // one at 300 to 400. The two vertical constraints contradict each other at a fixed height
        // of 100, so only one set may be active at a time.
        visibleAttributes->constraints = {child->bottomAnchor().constraintEqualTo(parent->bottomAnchor())};
        visibleAttributes->setInteractive(interactive);
        hiddenAttributes->constraints = {child->topAnchor().constraintEqualTo(parent->bottomAnchor())};
        hiddenAttributes->alpha = 0;
    }

protected:
    // Not public, so a presenter is made through the base class's factory, which checks the kinds
    // of parent and child.
    BottomPanelPresenter() = default;
    friend class ChildPresenter;
};

// Leaves addPresentedView without an override, to reach the base class's exception. It names no
// kinds of its own, and the factory still accepts the canvas and the panel.
class NoViewPresenter : public ChildPresenter {
protected:
    NoViewPresenter() = default;
    friend class ChildPresenter;
};

class ChildPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::shared().useVirtualTime();
        window = Window::create(Rect(0, 0, 400, 300));
        parent = ViewController::make<CanvasScreen>();
        child = ViewController::make<PanelScreen>();
        window->setRootViewController(parent);
        // Gives the parent its 400 by 300 size before anything is presented; the expected 200 and
        // 350 in the tests follow from it.
        window->layoutIfNeeded();
    }
    // Each call gives a new presenter over the same parent and child, so an earlier one has to be
    // dismissed before the child is presented again.
    std::shared_ptr<BottomPanelPresenter> make() {
        return ChildPresenter::presenterWithPresentingViewController<BottomPanelPresenter>(parent, child, nullptr);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<CanvasScreen> parent;
    std::shared_ptr<PanelScreen> child;
};

// Runs f and returns the reason of the exception it throws, after checking the name. If nothing is
// thrown, the returned text makes the caller's comparison fail with a readable message.
std::string illegalArgumentReason(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), "Illegal argument");
        return e.reason();
    }
    return "no exception";
}
}  // namespace

TEST_F(ChildPresenterTest, FactoryChecksParentFirstThenChild) {
    // Wrong both as parent and as child, so the message shows which check comes first.
    auto wrong = ViewController::make<ViewController>();
    EXPECT_EQ(illegalArgumentReason([&] {
                  ChildPresenter::presenterWithPresentingViewController<BottomPanelPresenter>(wrong, wrong, nullptr);
              }),
              "+[BottomPanelPresenter presenterWithPresentingViewController:presentedViewController:sourceView:] "
              "expects parentViewController to be kind of CanvasScreen");
    EXPECT_EQ(illegalArgumentReason([&] {
                  ChildPresenter::presenterWithPresentingViewController<BottomPanelPresenter>(parent, wrong, nullptr);
              }),
              "+[BottomPanelPresenter presenterWithPresentingViewController:presentedViewController:sourceView:] "
              "expects childViewController to be kind of PanelScreen");
    auto presenter = make();
    EXPECT_TRUE(parent->childViewControllers().empty());  // creating it changes nothing
    EXPECT_EQ(presenter->childViewController(), child);
}

TEST_F(ChildPresenterTest, PresentsAndDismissesWithoutAnimationBeforeReturning) {
    auto presenter = make();
    // Inside an enclosing animation the insertion itself is not animated: the child
    // starts from its hidden layout (not from an empty frame), and only the switch to
    // the visible layout follows the enclosing block.
    View::animate(1.0, [&] { presenter->presentAnimated(false); });
    // Both entries are there although the enclosing block still has a second to run: the
    // presentation itself is complete when the call returns.
    EXPECT_EQ(child->log, (std::vector<std::string>{"will-move", "did-move"}));
    EXPECT_EQ(child->view()->frame(), Rect(0, 200, 400, 100));
    EXPECT_EQ(child->view()->layer()->presentation<Rect>("bounds"), Rect(0, 0, 400, 100));
    // The panel's centre is still at 350, the middle of the hidden 300 to 400, while the model
    // frame is already the visible one.
    EXPECT_NEAR(child->view()->layer()->presentation<Point>("position").y, 350, 1e-9);
    FrameClock::shared().advance(1.0);

    presenter->dismissAnimated(false);
    EXPECT_EQ(child->view()->superview(), nullptr);
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_EQ(child->log.back(), "did-move-nil");
}

TEST_F(ChildPresenterTest, AnimatedPresentationRunsOnTheClockFromTheHiddenLayout) {
    auto presenter = make();
    presenter->presentAnimated(true);
    // "did-move" has to wait until the animation has finished.
    EXPECT_EQ(child->log, std::vector<std::string>{"will-move"});
    EXPECT_EQ(child->view()->frame(), Rect(0, 200, 400, 100));  // model: the visible layout
    EXPECT_NEAR(child->view()->layer()->presentation<Point>("position").y, 350, 1e-9);  // on screen: still hidden
    // Half of the 0.25 s animation. The centre travels from 350 to 250, so it stands at 300, and
    // opacity is halfway from 0 to 1.
    FrameClock::shared().advance(0.125);
    double y = child->view()->layer()->presentation<Point>("position").y;
    EXPECT_NEAR(y, 300, 1e-6);  // halfway, on the symmetric ease-in-ease-out
    EXPECT_NEAR(child->view()->layer()->presentation<double>("opacity"), 0.5, 1e-6);
    FrameClock::shared().advance(0.125);
    EXPECT_EQ(child->log, (std::vector<std::string>{"will-move", "did-move"}));
}

TEST_F(ChildPresenterTest, ReleasedPresenterStillRemovesChildAfterAnimatedDismissal) {
    auto presenter = make();
    presenter->presentAnimated(false);
    presenter->dismissAnimated(true);
    std::weak_ptr<ChildPresenter> weak = presenter;
    // The test gives up its only strong reference, yet the presenter has to stay alive until the
    // running dismissal has removed the child. After that it must go, or it would leak.
    presenter.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_NE(child->view()->superview(), nullptr);
    FrameClock::shared().advance(0.3);
    EXPECT_EQ(child->view()->superview(), nullptr);
    EXPECT_TRUE(parent->childViewControllers().empty());
    EXPECT_TRUE(weak.expired());
}

TEST_F(ChildPresenterTest, TapsReachViewsDuringAnimationOnlyWhenInteractive) {
    int taps = 0;
    parent->view()->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; }));
    TouchSequencer touches(window);
    for (bool interactive : {false, true}) {
        auto presenter = make();
        presenter->interactive = interactive;
        presenter->presentAnimated(true);
        FrameClock::shared().advance(0.05);
        // The point lies above the panel, which never reaches higher than 200, and 0.05 s is well
        // inside the animation. The first round's tap is swallowed and the interactive round's tap
        // counts, which gives 1.
        touches.down(1, {50, 50});
        touches.up(1);
        FrameClock::shared().advance(0.5);
        // Takes the child out at once, so the next round's presenter can use it again.
        presenter->dismissAnimated(false);
    }
    EXPECT_EQ(taps, 1);
}

TEST_F(ChildPresenterTest, LayoutsAreDistinctAndMissingOverrideRaisesAbstractMethod) {
    auto presenter = make();
    presenter->presentAnimated(false);
    EXPECT_NE(presenter->visibleAttributes, presenter->hiddenAttributes);
    // Emptying one set must leave the other's single constraint in place, which would fail if both
    // names led to the same object.
    presenter->visibleAttributes->constraints.clear();
    EXPECT_EQ(presenter->hiddenAttributes->constraints.size(), 1u);

    auto bare = ChildPresenter::presenterWithPresentingViewController<NoViewPresenter>(parent, child, nullptr);
    try {
        // Creating the presenter succeeds; the absent override is reported only when it is asked
        // to present.
        bare->presentAnimated(false);
        FAIL() << "expected the abstract-method exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), "Method Not Implemented");
        EXPECT_EQ(e.reason(), "ChildPresenter is an abstract class and method 'addPresentedView' should be overriden.");
    }
    // Dismissing a presenter that never presented does nothing.
    auto unused = make();
    EXPECT_NO_THROW(unused->dismissAnimated(true));
}
