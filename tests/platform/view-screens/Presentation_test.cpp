/*
 * Runs modal presentations and dismissals through their ordinary, refused, postponed, cancelled
 * and abandoned courses. Screens log their appearance callbacks into a vector owned by the
 * fixture, and completions are counted, so both the order and the number of calls are checked.
 * Unanimated calls take effect at once; animated ones need simulated time, or a test that drives
 * the transition by hand through a transitioning delegate. The last test drops its screens during
 * a transition to see who owns the waiting work.
 */
#include "platform/view/animation/ViewPropertyAnimator.h"
#include "platform/view/presentation/PresentationController.h"
#include "platform/view/transitions/Transitioning.h"
#include "tests/common/RefusedPresentations.h"
#include "tests/common/ScreenFixture.h"

#include <string>
#include <vector>

using namespace lumigra::platform;

namespace {

// Records its appearance callbacks as "name.callback". The log is not owned and must outlive the
// screen; with a null log the screen stays silent.
struct LoggingScreen : ViewController {
    std::string name;
    std::vector<std::string>* log = nullptr;
    explicit LoggingScreen(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void note(const char* what) { if (log) log->push_back(name + "." + what); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
};

// A scrubbable dismissal that a test drives by hand, like a gesture would.
struct ManualInteraction : InteractiveTransitioning, AnimatedTransitioning {
    // Both are filled when the interactive transition starts, so update() and end() may be called
    // only after a dismissal has begun. A new dismissal replaces them.
    std::shared_ptr<TransitionContext> context;
    std::shared_ptr<ViewPropertyAnimator> animator;
    double transitionDuration(TransitionContext*) override { return 0.5; }
    // Empty because the animation is set up in startInteractiveTransition; this object serves as
    // both the animator and the interaction controller.
    void animateTransition(TransitionContext&) override {}
    void startInteractiveTransition(TransitionContext& ctx) override {
        // Takes a share in the context, as the test goes on using it long after this call has
        // returned.
        context = ctx.shared_from_this();
        auto view = ctx.viewForKey(TransitionKey::From);
        // Linear timing makes the fraction readable as opacity: at 0.6 the view stands at 1 - 0.6
        // = 0.4.
        animator = ViewPropertyAnimator::create(0.5, TimingFunction::linear(), [view] { view->setAlpha(0); });
        // Paused, so that passing time does not move the animation and only update() does.
        animator->pauseAnimation();
    }
    // The animator moves this transition's own view. The context gets the same fraction, so that
    // what runs alongside keeps pace.
    void update(double f) {
        animator->setFractionComplete(f);
        context->updateInteractiveTransition(f);
    }
    // Settles the view first, at the start when cancelled and at the end otherwise, then tells the
    // context how the gesture ended. completeTransition comes last and closes the transition; its
    // argument is true when the dismissal went through.
    void end(bool cancel) {
        animator->finishAnimation(cancel ? AnimatingPosition::Start : AnimatingPosition::End);
        if (cancel) context->cancelInteractiveTransition();
        else context->finishInteractiveTransition();
        context->completeTransition(!cancel);
    }
};

// Hands out one and the same object in both roles, which lets a test reach the running transition
// through `interaction`.
struct Delegate : TransitioningDelegate {
    std::shared_ptr<ManualInteraction> interaction = std::make_shared<ManualInteraction>();
    std::shared_ptr<AnimatedTransitioning> animationControllerForDismissed(const std::shared_ptr<ViewController>&) override {
        return interaction;
    }
    std::shared_ptr<InteractiveTransitioning> interactionControllerForDismissal(
        const std::shared_ptr<AnimatedTransitioning>&) override {
        return interaction;
    }
};

class PresentationTest : public lumigra::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        root = openWindow(Rect(0, 0, 800, 600), ViewController::make<LoggingScreen>("root", &log));
        // Root is brought to the appeared state by hand, and those callbacks are cleared from the
        // log.
        root->beginAppearanceTransition(true);
        root->endAppearanceTransition();
        log.clear();
    }
    std::vector<std::string> log;
    std::shared_ptr<LoggingScreen> root;
};

}  // namespace

TEST_F(PresentationTest, AnimatedPresentAndDismissRunTheAppearanceCallbacksAndCompletionOnce) {
    auto sheet = ViewController::make<LoggingScreen>("sheet", &log);
    int presented = 0, dismissed = 0;
    root->presentViewController(sheet, true, [&] { ++presented; });
    EXPECT_TRUE(sheet->isBeingPresented());
    EXPECT_EQ(root->presentedViewController(), sheet);
    EXPECT_EQ(sheet->presentingViewController(), root);
    // The links between the screens are set at once, but the completion waits for the end of the
    // animation.
    EXPECT_EQ(presented, 0);
    // A sheet 600 high that has arrived has its layer position, its middle, at y 300. A greater
    // value means that it is still lower down.
    advance(0.15);
    // Halfway the sheet is on its way up from below the window.
    EXPECT_GT(sheet->view()->layer()->presentation<Point>("position").y, 300);
    advance(0.3);
    EXPECT_EQ(presented, 1);
    EXPECT_FALSE(sheet->isBeingPresented());
    EXPECT_EQ(sheet->view()->frame(), Rect(0, 0, 800, 600));
    EXPECT_TRUE(sheet->view()->isDescendantOfView(window.get()));

    sheet->dismissViewControllerAnimated(true, [&] { ++dismissed; });
    EXPECT_TRUE(sheet->isBeingDismissed());
    advance(0.5);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(sheet->view()->window());
    EXPECT_EQ(sheet->presentationController(), nullptr);
    // Root logs nothing: the presenting screen gets no appearance callbacks from this
    // presentation.
    EXPECT_EQ(log, (std::vector<std::string>{"sheet.willAppear", "sheet.didAppear", "sheet.willDisappear",
                                             "sheet.didDisappear"}));
}

TEST_F(PresentationTest, PresentingTwiceIsRefusedAndTheInterceptorSeesEveryPresentation) {
    auto first = ViewController::make<LoggingScreen>("first", &log);
    auto second = ViewController::make<LoggingScreen>("second", &log);
    root->presentViewController(first, false);
    EXPECT_EQ(root->presentedViewController(), first);
    // The refusal is announced beforehand. The count of refusals still expected falls from 1 to 0
    // once it has happened.
    lumigra::testing::expectRefusedPresentations(1);
    root->presentViewController(second, false);
    EXPECT_EQ(lumigra::testing::refusedPresentationsStillExpected(), 0);
    // A refused call changes nothing: the first screen stays, and the second gets no presenter.
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);

    std::vector<std::string> seen;
    // The interceptor stands in for the presentation, so nothing is shown until it calls
    // performPresentation itself. The screen, the flag and the completion are copied into the
    // inner closure, since that runs only once the dismissal is done.
    ViewController::presentInterceptor() = [&](ViewController& presenter, std::shared_ptr<ViewController> v,
                                                bool animated, std::function<void()> done) {
        seen.push_back(presenter.className());
        // Make room first, then present.
        presenter.dismissViewControllerAnimated(false, [&presenter, v, animated, done] {
            presenter.performPresentation(v, animated, done);
        });
    };
    root->presentViewController(second, false);
    // One call for one request: performPresentation does not come back through the interceptor.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(root->presentedViewController(), second);
    EXPECT_EQ(first->presentingViewController(), nullptr);
}

// A screen presented while the one shown is still on its way out (or in) waits for that
// transition and then comes, with its completion; so does a dismissal asked for meanwhile.
TEST_F(PresentationTest, PresentingDuringATransitionWaitsForItToEnd) {
    auto first = ViewController::make<LoggingScreen>("first", &log);
    auto second = ViewController::make<LoggingScreen>("second", &log);
    root->presentViewController(first, false);
    // Starts an animated dismissal and leaves it unfinished, so the next presentation meets a
    // screen on its way out.
    first->dismissViewControllerAnimated(true);
    int shown = 0;
    root->presentViewController(second, true, [&] { ++shown; });
    // The request was neither refused nor carried out yet; the first screen still holds the place.
    EXPECT_EQ(root->presentedViewController(), first);
    // Long enough for both, the rest of the dismissal and the second screen's own entry.
    advance(1);
    EXPECT_EQ(root->presentedViewController(), second);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(first->presentingViewController(), nullptr);

    // Dismissed while still coming in: it goes once it is in, and the completion runs.
    auto third = ViewController::make<LoggingScreen>("third", &log);
    // Unanimated, so the place is free at once and the third screen's entry is the only transition
    // running when its dismissal is asked for.
    root->dismissViewControllerAnimated(false);
    root->presentViewController(third, true);
    int gone = 0;
    third->dismissViewControllerAnimated(true, [&] { ++gone; });
    advance(1);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, CancelledInteractiveDismissalKeepsTheScreenPresentedAndRestoresAlongsideAnimations) {
    auto delegate = std::make_shared<Delegate>();
    auto panel = ViewController::make<LoggingScreen>("panel", &log);
    // The custom style goes together with the delegate, which supplies the transition for the
    // dismissal only. The panel is therefore presented without animation.
    panel->modalPresentationStyle = ModalPresentationStyle::Custom;
    panel->transitioningDelegate = delegate;
    auto backdrop = View::withFrame(Rect(0, 0, 800, 600));
    root->view()->addSubview(backdrop);
    root->presentViewController(panel, false);
    log.clear();

    int completions = 0;
    panel->dismissViewControllerAnimated(true, [&] { ++completions; });
    // The coordinator is there as soon as the dismissal has been asked for, so animations can be
    // registered alongside before the gesture first moves.
    ASSERT_TRUE(panel->transitionCoordinator());
    EXPECT_TRUE(panel->transitionCoordinator()->isInteractive());
    bool alongsideCancelled = false;
    panel->transitionCoordinator()->animateAlongsideTransition(
        [&](TransitionCoordinator&) { backdrop->setAlpha(0.2); },
        [&](TransitionCoordinator& c) { alongsideCancelled = c.isCancelled(); });
    delegate->interaction->update(0.6);
    EXPECT_NEAR(panel->view()->layer()->presentation<double>("opacity"), 0.4, 1e-6);
    // The backdrop goes from 1 to 0.2, so at 0.6 a linear course gives 1 - 0.48 = 0.52. The wide
    // tolerance leaves room for a different curve.
    EXPECT_NEAR(backdrop->layer()->presentation<double>("opacity"), 1 - 0.8 * 0.6, 0.15);
    delegate->interaction->end(true);

    EXPECT_TRUE(alongsideCancelled);
    // A cancelled dismissal does not run its completion; it is dropped, and the later dismissal
    // counts only its own.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(root->presentedViewController(), panel);
    EXPECT_FALSE(panel->isBeingDismissed());
    // These are the views' own values, not the animated ones: cancelling has to undo the 0 and the
    // 0.2 that the animations had set.
    EXPECT_DOUBLE_EQ(panel->view()->alpha(), 1);
    EXPECT_DOUBLE_EQ(backdrop->alpha(), 1);
    EXPECT_TRUE(panel->view()->window());
    // The panel is told that it appears again, and didDisappear never comes.
    EXPECT_EQ(log, (std::vector<std::string>{"panel.willDisappear", "panel.willAppear", "panel.didAppear"}));

    // A second, finished gesture does dismiss.
    panel->dismissViewControllerAnimated(true, [&] { ++completions; });
    // The delegate has handed out the same interaction again, now with a fresh context and
    // animator from the second start.
    delegate->interaction->update(0.5);
    delegate->interaction->end(false);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// Root presents "a", which presents "b". Dismissing from root clears the whole chain, and the
// completion runs once for the chain, not once per screen.
TEST_F(PresentationTest, DismissingAScreenThatPresentsAnotherTakesBothAway) {
    auto a = ViewController::make<LoggingScreen>("a", &log);
    auto b = ViewController::make<LoggingScreen>("b", &log);
    root->presentViewController(a, false);
    a->presentViewController(b, false);
    int done = 0;
    root->dismissViewControllerAnimated(false, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_FALSE(b->view()->window());
}

namespace {

// A transition that never ends by itself: the screens may be thrown away while it is on.
struct StalledTransition : AnimatedTransitioning {
    double transitionDuration(TransitionContext*) override { return 0.3; }
    // Never calls completeTransition, so the presentation stays in progress however much time
    // passes.
    void animateTransition(TransitionContext&) override {}
};

// Supplies the stalled transition for presenting, which keeps `first` in the state of being
// presented for as long as the test needs.
struct StalledDelegate : TransitioningDelegate {
    std::shared_ptr<AnimatedTransitioning> animationControllerForPresented(const std::shared_ptr<ViewController>&,
                                                                           const std::shared_ptr<ViewController>&,
                                                                           const std::shared_ptr<ViewController>&) override {
        return std::make_shared<StalledTransition>();
    }
};

}  // namespace

// What waits for a screen's transition belongs to that screen: it goes when the screen
// goes, and a new screen (which may be given the same memory) never inherits it.
TEST_F(PresentationTest, WorkWaitingForATransitionGoesWithItsScreen) {
    auto delegate = std::make_shared<StalledDelegate>();
    auto presenter = ViewController::make<LoggingScreen>("presenter", &log);
    auto first = ViewController::make<LoggingScreen>("first", &log);
    first->modalPresentationStyle = ModalPresentationStyle::Custom;
    first->transitioningDelegate = delegate;
    presenter->presentViewController(first, true);
    ASSERT_TRUE(first->isBeingPresented());
    auto second = ViewController::make<LoggingScreen>("second", &log);
    // Watches the second screen without keeping it alive.
    const std::weak_ptr<ViewController> waiting = second;
    presenter->presentViewController(second, true);
    // The test gives up its own pointer. That the screen still exists shows that the waiting
    // presentation holds it.
    second.reset();
    ASSERT_FALSE(waiting.expired());

    // The screens are dropped mid-transition, as a closing window drops its screens.
    const std::weak_ptr<ViewController> gone = presenter;
    // The coordinators are released before the test's own pointers. `gone` then shows that nothing
    // else keeps the presenter alive, a loop between screen and transition included.
    presenter->setTransitionCoordinator(nullptr);
    first->setTransitionCoordinator(nullptr);
    presenter.reset();
    first.reset();
    ASSERT_TRUE(gone.expired());
    // With the presenter went its waiting work, and with that the last owner of the second screen.
    EXPECT_TRUE(waiting.expired());
}
