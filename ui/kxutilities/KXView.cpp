/*
 * Styles views through their layers, adds constraints between them, and runs short animations on
 * the shared frame clock. Frames and paths for added layers are computed from the view's bounds at
 * the time of the call, so the view needs its final size first. Added layers carry a fixed name,
 * which is how the removal code finds them again. Rounding and shadow both write masksToBounds, so
 * the later call decides whether content is clipped.
 */
#include "ui/kxutilities/KXView.h"

#include "platform/view/animation/FrameClock.h"
#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/core/Layer.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/interface/InterfaceRegistry.h"
#include "platform/view/render/ViewRenderer.h"

#include <QPainterPath>

namespace lumigra {

using namespace platform;

void KXView::presentAlert(ViewController& presenter, const std::string& title, const std::string& message,
                          const std::string& firstButton, const std::optional<std::string>& secondButton,
                          AlertAction::Handler handler) {
    auto alert = AlertController::alertControllerWithTitle(title, message, AlertControllerStyle::Alert);
    // Both buttons receive the same handler, so choosing either one runs it.
    alert->addAction(AlertAction::actionWithTitle(firstButton, AlertActionStyle::Default, handler));
    if (secondButton) alert->addAction(AlertAction::actionWithTitle(*secondButton, AlertActionStyle::Default, handler));
    presenter.presentViewController(alert, true);
}

void KXView::embedChild(ViewController& parent, const std::shared_ptr<ViewController>& child, View& container) {
    auto self = parent.self<ViewController>();
    // The two move notifications bracket the change: the child hears of its new parent before its
    // view enters the container, and again once it is registered as a child.
    child->willMoveToParentViewController(self);
    // The child takes the container's size as it is now; no constraints are added to follow later
    // changes.
    child->view()->setFrame(container.bounds());
    container.addSubview(child->view());
    parent.addChildViewController(child);
    child->didMoveToParentViewController(self);
}

std::shared_ptr<LayoutConstraint> KXView::withMultiplier(const std::shared_ptr<LayoutConstraint>& constraint,
                                                         double multiplier) {
    auto first = constraint->firstItem();
    if (!first) return constraint;
    // The multiplier is passed at creation, so changing it means building a second constraint from
    // the first one's parts.
    auto copy = LayoutConstraint::create(first, constraint->firstAttribute(), constraint->relation(),
                                         constraint->secondItem(), constraint->secondAttribute(), multiplier,
                                         constraint->constant());
    // The priority is set before activation, so the copy never takes part in layout with a default
    // priority.
    copy->setPriority(constraint->priority());
    // The old constraint goes first; with both active, two multipliers would compete for the same
    // attribute. A caller that keeps a reference must switch to the returned one.
    constraint->setActive(false);
    copy->setActive(true);
    return copy;
}

void KXView::roundCorners(View& v, double radius) {
    v.layer()->masksToBounds = true;
    v.layer()->setCornerRadius(radius);
}

void KXView::roundSelectedCorners(View& v, unsigned corners, double radius) {
    // Unlike roundCorners, this leaves masksToBounds as it was, so whether the content is clipped
    // to the corners depends on earlier calls.
    v.layer()->setCornerRadius(radius);
    v.layer()->maskedCorners = corners;
}

void KXView::setBorder(View& v, const ViewColor& color, double width) {
    v.layer()->setBorderWidth(width);
    v.layer()->setBorderColor(color);
}

// The radius is half the current height: an 80 by 80 view becomes a circle with radius 40, while
// 120 by 80 gives a pill shape.
void KXView::makeCircular(View& v) { roundCorners(v, v.frame().height() / 2); }

void KXView::addShadow(View& v, const ViewColor& color, Size offset, float opacity, double radius) {
    auto& layer = *v.layer();
    // A shadow lies outside the layer's bounds, so clipping to them would hide it.
    layer.masksToBounds = false;
    layer.setShadowColor(color);
    layer.setShadowOffset(offset);
    layer.setShadowOpacity(opacity);
    layer.setShadowRadius(radius);
}

void KXView::makeCircularWithShadow(View& v) {
    // The shadow must come second: rounding turns clipping on and addShadow turns it off again.
    // The corner radius stays, but sublayers are no longer cut to it.
    makeCircular(v);
    addShadow(v, ViewColor::black(), {0, 0}, 0.4f, 6);
}

void KXView::roundCornersWithShadow(View& v, double radius) {
    roundCorners(v, radius);
    addShadow(v, ViewColor{2.0 / 3, 2.0 / 3, 2.0 / 3, 1}, {0, 1}, 1.0f, 1);
}

void KXView::addDashedBorder(View& v, const std::optional<std::vector<double>>& pattern,
                             const std::optional<ViewColor>& color, double cornerRadius, double lineWidth) {
    auto shape = ShapeLayer::create();
    shape->name = dashedBorderLayerName;
    // Without a colour the stroke is clear, so the layer is added but nothing of it shows.
    shape->strokeColor = color.value_or(ViewColor::clear());
    shape->lineWidth = lineWidth;
    shape->lineDashPattern = pattern.value_or(std::vector<double>{});
    const Rect b = v.bounds();
    shape->setFrame(b);
    shape->fillColor = ViewColor::clear();
    shape->roundLineCap = true;
    QPainterPath path;
    // The path is in the shape's own coordinates, hence the origin (0, 0) whatever the origin of
    // the view's bounds.
    path.addRoundedRect(QRectF(0, 0, b.width(), b.height()), cornerRadius, cornerRadius);
    shape->path = path;
    v.layer()->addSublayer(shape);
}

namespace {
void removeSublayersNamed(Layer& layer, const std::string& name) {
    // Matches are collected first because removing a layer changes the list being walked.
    std::vector<std::shared_ptr<Layer>> named;
    for (auto& sub : layer.sublayers())
        if (sub->name == name) named.push_back(sub);
    for (auto& sub : named) sub->removeFromSuperlayer();
}
}  // namespace

void KXView::removeDashedBorder(View& v) { removeSublayersNamed(*v.layer(), dashedBorderLayerName); }

void KXView::applyGradient(View& v, const std::vector<ViewColor>& colors, std::optional<Location> direction,
                           bool removeEarlier) {
    auto gradient = GradientLayer::create();
    gradient->setFrame(v.bounds());
    // The radius is copied once, so corners should be rounded before the gradient is applied.
    gradient->setCornerRadius(v.layer()->cornerRadius());
    gradient->colors = colors;
    gradient->name = gradientLayerName;
    // Earlier gradients are removed before the new one is inserted; as it bears the same name, the
    // reverse order would remove it too.
    if (removeEarlier) removeSublayersNamed(*v.layer(), gradientLayerName);
    // -1 matches no enumerator, so a missing direction lands in the default case. Points are
    // fractions of the layer's size: (1, 0.5) is the middle of the right edge.
    switch (direction.value_or(Location(-1))) {
        case Location::fromTopToBottom: gradient->startPoint = {0.5, 0}, gradient->endPoint = {0.5, 1}; break;
        case Location::fromTopRightToBottomLeft: gradient->startPoint = {1, 0}, gradient->endPoint = {0, 1}; break;
        case Location::leftToRight: gradient->startPoint = {0, 0.5}, gradient->endPoint = {1, 0.5}; break;
        default: gradient->startPoint = {0, 0}, gradient->endPoint = {0, 1}; break;
    }
    v.layer()->insertSublayer(gradient, 0);
    // A button's image is raised again so that it stays above the gradient.
    if (auto button = dynamic_cast<Button*>(&v); button && button->imageView())
        button->bringSubviewToFront(button->imageView());
}

void KXView::underlineTitle(Button& button) {
    if (!button.titleForState(ControlStateNormal)) return;
    button.setTitleUnderlined(true, ControlStateNormal);
}

void KXView::addTapGesture(View& v, std::function<void()> action) {
    v.addGestureRecognizer(TapGestureRecognizer::create([action = std::move(action)](GestureRecognizer& r) {
        if (r.state() == GestureRecognized && action) action();
    }));
}

QImage KXView::snapshotImage(View& v, double scale) { return ViewRenderer::renderToImage(v, scale); }

void KXView::pinEdges(View& v, View& other) { pinEdgesWithInset(v, other, 0); }

void KXView::pinEdgesWithInset(View& v, View& other, double inset) {
    v.setTranslatesAutoresizingMaskIntoConstraints(false);
    v.leadingAnchor().constraintEqualTo(other.leadingAnchor(), inset)->setActive(true);
    // Trailing and bottom take the negated inset so that a positive value shrinks the view on all
    // sides: against a view 100 wide, an inset of 8 leaves 84.
    v.trailingAnchor().constraintEqualTo(other.trailingAnchor(), -inset)->setActive(true);
    v.topAnchor().constraintEqualTo(other.topAnchor(), inset)->setActive(true);
    v.bottomAnchor().constraintEqualTo(other.bottomAnchor(), -inset)->setActive(true);
}

void KXView::centerInSuperview(View& v) {
    auto superview = v.superview();
    // Without a superview nothing changes, not even the autoresizing setting.
    if (!superview) return;
    v.setTranslatesAutoresizingMaskIntoConstraints(false);
    v.centerYAnchor().constraintEqualTo(superview->centerYAnchor())->setActive(true);
    v.centerXAnchor().constraintEqualTo(superview->centerXAnchor())->setActive(true);
}

void KXView::setSizeConstraints(View& v, double width, double height) {
    v.setTranslatesAutoresizingMaskIntoConstraints(false);
    v.widthAnchor().constraintEqualToConstant(width)->setActive(true);
    v.heightAnchor().constraintEqualToConstant(height)->setActive(true);
}

void KXView::playPressAnimation(const std::shared_ptr<View>& v) {
    // The callbacks hold the view by shared pointer, which keeps it alive until the spring starts.
    // The spring ignores the finished flag, so the view returns to full size even if the shrinking
    // was cut short.
    FrameClock::shared().beforeNextFrame([v] {
        ViewAnimation::animate(
            0.1, 0, AnimationOptions{}, [&] { v->setTransform(AffineTransform::scale(0.84, 0.84)); },
            [v](bool) {
                ViewAnimation::animateSpring(0.7, 0.05, 0.2, 0.1, AnimationOptions{},
                                             [&] { v->setTransform(AffineTransform::scale(1, 1)); });
            });
    });
}

void KXView::peekScroll(const std::shared_ptr<ScrollView>& scrollView, ScrollType type, double delay,
                        double returnDelay) {
    // The scroll view stays alive until both scrolls have run.
    FrameClock::shared().schedule(delay, [scrollView, type, returnDelay] {
        // Sizes are read after the delay, so layout done in the meantime counts. Content 1000 high
        // in bounds of 600 with a bottom inset of 20 scrolls to y = 420.
        const Size content = scrollView->contentSize();
        const Rect b = scrollView->bounds();
        const EdgeInsets inset = scrollView->contentInset();
        const Point end = type == ScrollType::vertical ? Point{0, content.height - b.height() + inset.bottom}
                                                       : Point{content.width - b.width() + inset.right, 0};
        scrollView->setContentOffset(end, true);
        // The return delay counts from the start of the first scroll, not from its end; a short
        // one turns the movement back midway.
        FrameClock::shared().schedule(returnDelay, [scrollView] { scrollView->setContentOffset({0, 0}, true); });
    });
}

void LoadableViewController::loadView() {
    // This controller is passed as the owner, and the first object that is a view becomes its
    // view; later objects are ignored.
    for (auto& object : InterfaceRegistry::shared().instantiate(className(), self<ViewController>())) {
        if (auto view = std::dynamic_pointer_cast<View>(object)) {
            setView(view);
            return;
        }
    }
    // The builder may have set the view as the owner's outlet; otherwise a plain view.
    if (!isViewLoaded()) ViewController::loadView();
}

}  // namespace lumigra
