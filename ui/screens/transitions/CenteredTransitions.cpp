/*
 * Moves a presented screen between its resting rectangle and another pose: just below the dimming
 * area, transparent and bottom-aligned with it, or shrunk onto a source view. Each transition
 * reads its rectangles from its presentation controller and takes the To or From view from the
 * context. The in halves set the starting pose, add the view to the container if needed, then
 * animate and complete the context themselves. The out halves only build an animator, which the
 * InteractiveTransition base starts, scrubs and completes.
 */
#include "ui/screens/transitions/CenteredTransitions.h"

#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/core/View.h"
#include "ui/screens/presentation/CenteredPresentationController.h"
#include "ui/screens/presentation/ZoomPresentationController.h"
#include "ui/screens/transitions/TransitionDurations.h"

namespace lumigra {

using namespace platform;
namespace durations = transition_durations;

namespace {

struct Geometry {
    Rect dimming, presented;
    // The dimming area's lower edge. With a dimming area from y 0 to 800 and a panel 300 high
    // resting at y 250, the full slide starts at y 800 and the short one at 500.
    double bottom() const { return dimming.minY() + dimming.height(); }
};

// The controller is held weakly and may be gone; both rectangles then become the container's
// bounds, so the panel fills it.
template <typename Controller>
Geometry geometryOf(const std::weak_ptr<Controller>& controller, TransitionContext& context) {
    Geometry g;
    if (auto c = controller.lock()) c->getDimmingRect(&g.dimming, &g.presented);
    else g.dimming = g.presented = context.containerView()->bounds();
    return g;
}

// The returned block owns the context, keeping it alive until the animation ends and reports its
// result.
std::function<void(bool)> completes(TransitionContext& context) {
    return [ctx = context.shared_from_this()](bool finished) { ctx->completeTransition(finished); };
}

// Gives the source view's bounds in window coordinates. Without a controller or source view it
// returns the fallback; callers pass the panel's own rectangle, so zoomTransform then yields no
// shift and a scale of 1.
Rect sourceRect(const std::weak_ptr<ZoomPresentationController>& controller, const Rect& fallback) {
    auto c = controller.lock();
    auto source = c ? c->sourceView() : nullptr;
    if (!source) return fallback;
    return source->convertRectTo(source->bounds(), nullptr);
}

}  // namespace

// An empty panel side scales by 1 rather than dividing by zero. For a source 50 by 50 centred at
// (35, 45) and a panel 200 by 400 centred at (200, 300), the scales are 0.25 and 0.125 and the
// shift is (-165, -255).
AffineTransform zoomTransform(const Rect& s, const Rect& p) {
    const double sx = p.width() > 0 ? s.width() / p.width() : 1;
    const double sy = p.height() > 0 ? s.height() / p.height() : 1;
    return AffineTransform::translation(s.midX() - p.midX(), s.midY() - p.midY()).scaledBy(sx, sy);
}

double CenteredInTransition::transitionDuration(TransitionContext*) { return durations::slowDuration; }

void CenteredInTransition::animateTransition(TransitionContext& context) {
    auto g = geometryOf(presentationController, context);
    auto toView = context.viewForKey(TransitionKey::To);
    toView->setFrame(Rect(g.presented.minX(), g.bottom(), g.presented.width(), g.presented.height()));
    if (!toView->superview()) context.containerView()->addSubview(toView);
    // The animation block refers to locals of this method, so it must run before animate returns;
    // the completion block holds what it needs itself.
    View::animate(transitionDuration(&context), [&] { toView->setFrame(g.presented); }, completes(context));
}

double CenteredShortInTransition::transitionDuration(TransitionContext*) { return durations::defaultDuration; }

void CenteredShortInTransition::animateTransition(TransitionContext& context) {
    auto g = geometryOf(presentationController, context);
    auto toView = context.viewForKey(TransitionKey::To);
    toView->setAlpha(0);
    toView->setFrame(Rect(g.presented.minX(), g.bottom() - g.presented.height(), g.presented.width(),
                          g.presented.height()));
    if (!toView->superview()) context.containerView()->addSubview(toView);
    AnimationOptions options;
    options.curve = AnimationOptions::Curve::EaseOut;
    ViewAnimation::animate(
        transitionDuration(&context), 0, options,
        [&] {
            toView->setAlpha(1);
            toView->setFrame(g.presented);
        },
        completes(context));
}

double CenteredOutTransition::transitionDuration(TransitionContext*) { return durations::slowDuration; }

std::shared_ptr<ViewPropertyAnimator> CenteredOutTransition::makeAnimator(TransitionContext& context) {
    auto g = geometryOf(presentationController, context);
    auto fromView = context.viewForKey(TransitionKey::From);
    Rect gone(g.presented.minX(), g.bottom(), g.presented.width(), g.presented.height());
    // The animator keeps this block after the method returns, so the view and rectangle are
    // captured by value.
    return ViewPropertyAnimator::create(transitionDuration(&context), TimingFunction::easeInEaseOut(),
                                        [fromView, gone] { fromView->setFrame(gone); });
}

double CenteredShortOutTransition::transitionDuration(TransitionContext*) { return durations::defaultDuration; }

std::shared_ptr<ViewPropertyAnimator> CenteredShortOutTransition::makeAnimator(TransitionContext& context) {
    auto g = geometryOf(presentationController, context);
    auto fromView = context.viewForKey(TransitionKey::From);
    Rect gone(g.presented.minX(), g.bottom() - g.presented.height(), g.presented.width(), g.presented.height());
    return ViewPropertyAnimator::create(transitionDuration(&context), TimingFunction::easeIn(), [fromView, gone] {
        fromView->setAlpha(0);
        fromView->setFrame(gone);
    });
}

double ZoomInTransition::transitionDuration(TransitionContext*) { return durations::slowDuration; }

void ZoomInTransition::animateTransition(TransitionContext& context) {
    auto g = geometryOf(presentationController, context);
    auto toView = context.viewForKey(TransitionKey::To);
    // The frame must be set with no transform in force, or a leftover one would distort the
    // layout.
    toView->setTransform(AffineTransform::identity());
    toView->setFrame(g.presented);
    Rect presentedInWindow = context.containerView()->convertRectTo(g.presented, nullptr);
    toView->setTransform(zoomTransform(sourceRect(presentationController, presentedInWindow), presentedInWindow));
    if (!toView->superview()) context.containerView()->addSubview(toView);
    View::animate(transitionDuration(&context), [&] { toView->setTransform(AffineTransform::identity()); },
                  completes(context));
}

double ZoomOutTransition::transitionDuration(TransitionContext*) { return durations::slowDuration; }

std::shared_ptr<ViewPropertyAnimator> ZoomOutTransition::makeAnimator(TransitionContext& context) {
    auto g = geometryOf(presentationController, context);
    auto fromView = context.viewForKey(TransitionKey::From);
    Rect presentedInWindow = context.containerView()->convertRectTo(g.presented, nullptr);
    // Measured when the animator is built, so the screen shrinks to where the source view is at
    // that moment.
    auto transform = zoomTransform(sourceRect(presentationController, presentedInWindow), presentedInWindow);
    return ViewPropertyAnimator::create(transitionDuration(&context), TimingFunction::easeInEaseOut(),
                                        [fromView, transform] { fromView->setTransform(transform); });
}

}  // namespace lumigra
