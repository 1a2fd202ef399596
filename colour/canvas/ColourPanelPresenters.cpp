/*
 * Places the colour panels in the canvas screen's root view and describes where they rest when
 * shown and when hidden. A presenter's setUp, where it has one, must run before presentation, as
 * it creates the logic that later steps consult. Adding the view activates the lasting
 * constraints, such as size and limits, while prepareAttributes supplies the edge that differs
 * between the shown and hidden states, which is what makes a panel slide. The bar and zen
 * presenters also pass subscription on to their logic, and the bar passes on dismissal.
 */
#include "colour/canvas/ColourPanelPresenters.h"

#include "app/config/Config.h"
#include "canvas/screen/CanvasViewController.h"
#include "colour/comparison/ColorComparisonViewController.h"
#include "colour/eyedropper/ColorEyedropperViewController.h"
#include "colour/host/CanvasColourHost.h"
#include "colour/mixer/ColorMixerViewController.h"

namespace lumigra {

using platform::LayoutConstraint;

namespace {

// Used negated on trailing and bottom edges: in a canvas 800 wide, a trailing constant of -12 puts
// the panel's edge at 788.
constexpr double kMargin = 12;

// Null when the parent is gone or is some other controller, so callers that can run then must test
// it.
std::shared_ptr<CanvasViewController> screenOf(const ChildPresenter& presenter) {
    return std::dynamic_pointer_cast<CanvasViewController>(presenter.parentViewController());
}

// The screen lays itself out inside an animation of the default duration.
std::function<void()> animatedLayout(std::weak_ptr<CanvasViewController> weak) {
    // The closure may outlive the screen, so it holds it weakly, and it leaves an unloaded view
    // alone instead of forcing it to load.
    return [weak] {
        auto screen = weak.lock();
        if (!screen || !screen->isViewLoaded()) return;
        platform::View::animate(Config::defaultAnimationDuration(), [screen] { screen->view()->layoutIfNeeded(); });
    };
}

}  // namespace

// ---- mixer

ViewControllerKind ColorMixerPanelPresenter::childViewControllerClass() {
    return ViewControllerKind::of<ColorMixerViewController>("ColorMixerViewController");
}

// Fixes the trailing and bottom edges and the height, but no width: that is left to the mixer
// view's own content. The height is the preferred one at the time of this call.
void ColorMixerPanelPresenter::addPresentedView() {
    auto screen = screenOf(*this);
    auto mixer = childViewController();
    if (!screen || !mixer) return;
    // The screen's root view: the canvas view fills it, and is laid out by frame.
    auto canvasView = screen->view();
    auto view = mixer->view();
    screen->view()->addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    const platform::Size size = mixer->preferredContentSize;
    LayoutConstraint::activateConstraints({view->trailingAnchor().constraintEqualTo(canvasView->trailingAnchor(), -kMargin),
                                           view->bottomAnchor().constraintEqualTo(canvasView->bottomAnchor(), -kMargin),
                                           view->heightAnchor().constraintEqualToConstant(size.height)});
}

// ---- colour bars

ViewControllerKind ColorBarPanelPresenter::childViewControllerClass() {
    return ViewControllerKind::of<ColorBarViewController>("ColorBarViewController");
}

// Call this after the presenter has its child and parent, since the logic takes the bar and the
// layout closure takes the screen from them.
void ColorBarPanelPresenter::setUp(const std::shared_ptr<CanvasColourHost>& host, CanvasStickyConstraints* stickyConstraints) {
    auto bar = std::dynamic_pointer_cast<ColorBarViewController>(childViewController());
    logic_ = std::make_unique<ColorBarPresenter>(bar, host);
    logic_->stickyConstraints = stickyConstraints;
    logic_->layout = animatedLayout(screenOf(*this));
    std::weak_ptr<ColorBarPanelPresenter> weak = self<ColorBarPanelPresenter>();
    logic_->performDismissal = [weak](bool animated) {
        // The base version is named explicitly. A plain virtual call would land in this class's
        // dismissAnimated, which hands over to logic_ again, and the dismissal would go round in
        // circles. The weak capture is there because the presenter owns logic_, which stores this
        // closure.
        if (auto presenter = weak.lock()) presenter->CanvasChildPresenter::dismissAnimated(animated);
    };
}

// Sets the bar's width, height, top limit and trailing edge. The bottom edge is missing on
// purpose: prepareAttributes gives it, as it differs between shown and hidden.
void ColorBarPanelPresenter::addPresentedView() {
    auto screen = screenOf(*this);
    auto bar = std::dynamic_pointer_cast<ColorBarViewController>(childViewController());
    if (!screen || !bar) return;
    // The screen's root view: the canvas view fills it, and is laid out by frame.
    auto canvasView = screen->view();
    auto view = bar->view();
    // Over the mixer, so a bar that reaches down takes its own touches.
    auto host = logic_ ? std::dynamic_pointer_cast<CanvasColourHost>(bar->canvas()) : nullptr;
    auto mixer = host ? host->colorMixer() : nullptr;
    // Inserting above the mixer works only among siblings, hence the superview test; otherwise the
    // bar is simply added on top.
    if (mixer && mixer->isViewLoaded() && mixer->view()->superview() == screen->view())
        screen->view()->insertSubviewAbove(view, mixer->view());
    else
        screen->view()->addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto height = view->heightAnchor().constraintEqualToConstant(bar->preferredSize().height);
    // Just below required, so a long list yields to the top margin instead of conflicting with it.
    // In a canvas 600 tall with the mixer's top at 520, the bar ends at 516 and starts no higher
    // than 12, so a preferred height of 700 is cut to 504.
    height->setPriority(999);
    if (logic_) logic_->heightConstraint = height;
    // With a source view the bar lines up with that view's trailing edge; without one it keeps the
    // margin from the canvas edge.
    auto trailing = sourceView ? view->trailingAnchor().constraintEqualTo(sourceView->trailingAnchor())
                               : view->trailingAnchor().constraintEqualTo(canvasView->trailingAnchor(), -kMargin);
    LayoutConstraint::activateConstraints({height, view->widthAnchor().constraintEqualToConstant(ColorBarViewController::kWidth),
                                           view->topAnchor().constraintGreaterThanOrEqualTo(canvasView->topAnchor(), kMargin),
                                           trailing});
}

void ColorBarPanelPresenter::prepareAttributes() {
    CanvasChildPresenter::prepareAttributes();
    auto screen = screenOf(*this);
    auto view = childViewController()->view();
    // The screen's root view: the canvas view fills it, and is laid out by frame.
    auto canvasView = screen->view();
    // Standing on the mixer while it shows, else on the canvas's bottom edge.
    auto bar = std::dynamic_pointer_cast<ColorBarViewController>(childViewController());
    auto host = bar ? std::dynamic_pointer_cast<CanvasColourHost>(bar->canvas()) : nullptr;
    auto mixer = host ? host->colorMixer() : nullptr;
    // A hidden view still takes part in layout, so without the isHidden test a bar would stand
    // above an empty gap where the mixer used to be.
    if (mixer && mixer->isViewLoaded() && mixer->view()->superview() && !mixer->view()->isHidden())
        visibleAttributes->constraints = {view->bottomAnchor().constraintEqualTo(mixer->view()->topAnchor(), -4)};
    else
        visibleAttributes->constraints = {view->bottomAnchor().constraintEqualTo(canvasView->bottomAnchor(), -kMargin)};
    // The bar's top on the canvas's bottom edge puts it wholly below the visible area, so it
    // slides up into place and back down.
    hiddenAttributes->constraints = {view->topAnchor().constraintEqualTo(canvasView->bottomAnchor())};
    visibleAttributes->setInteractive(true);
}

void ColorBarPanelPresenter::dismissAnimated(bool animated) {
    // With logic present, dismissal goes there first, and performDismissal is its way back to the
    // base class.
    if (logic_) logic_->dismissAnimated(animated);
    else CanvasChildPresenter::dismissAnimated(animated);
}

void ColorBarPanelPresenter::subscribe() {
    // The base subscribes first and the logic second; unsubscribe undoes them in reverse, so the
    // logic is subscribed only while the base is.
    CanvasChildPresenter::subscribe();
    if (logic_) logic_->subscribe();
}

void ColorBarPanelPresenter::unsubscribe() {
    if (logic_) logic_->unsubscribe();
    CanvasChildPresenter::unsubscribe();
}

// ---- zen colour panel

ViewControllerKind ZenColorPanelPresenter::childViewControllerClass() {
    return ViewControllerKind::of<ZenColorViewController>("ZenColorViewController");
}

// Must run before the panel is presented, or subscribe finds no logic and passes nothing on.
void ZenColorPanelPresenter::setUp(const std::shared_ptr<CanvasColourHost>& host) {
    logic_ = std::make_unique<ZenColorPresenter>(std::dynamic_pointer_cast<ZenColorViewController>(childViewController()), host);
}

void ZenColorPanelPresenter::addPresentedView() {
    auto screen = screenOf(*this);
    auto panel = childViewController();
    if (!screen || !panel) return;
    // The screen's root view: the canvas view fills it, and is laid out by frame.
    auto canvasView = screen->view();
    auto view = panel->view();
    screen->view()->addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    std::vector<std::shared_ptr<LayoutConstraint>> constraints{
        view->heightAnchor().constraintLessThanOrEqualTo(canvasView->heightAnchor(), ZenColorPresenter::kVerticalMargin)};
    auto height = view->heightAnchor().constraintEqualToConstant(panel->preferredContentSize.height);
    // The preferred height gives way to the required limit above, so the panel shrinks in a short
    // canvas.
    height->setPriority(750);
    constraints.push_back(height);
    // On a vertical display the panel spans the canvas width and rests on the bottom edge.
    // Otherwise it takes its preferred width and starts 90 below the top, and its horizontal
    // position is left to prepareAttributes.
    if (Config::isVerticalDisplay()) {
        constraints.push_back(view->topAnchor().constraintGreaterThanOrEqualTo(canvasView->topAnchor()));
        constraints.push_back(view->leadingAnchor().constraintEqualTo(canvasView->leadingAnchor()));
        constraints.push_back(view->trailingAnchor().constraintEqualTo(canvasView->trailingAnchor()));
        constraints.push_back(view->bottomAnchor().constraintEqualTo(canvasView->bottomAnchor()));
    } else {
        constraints.push_back(view->widthAnchor().constraintEqualToConstant(panel->preferredContentSize.width));
        constraints.push_back(view->topAnchor().constraintEqualTo(canvasView->topAnchor(), 90));
    }
    LayoutConstraint::activateConstraints(constraints);
}

void ZenColorPanelPresenter::prepareAttributes() {
    CanvasChildPresenter::prepareAttributes();
    // The vertical layout already fixes the leading, trailing and bottom edges, so a sliding
    // trailing constraint would conflict with them; the base class's attributes are kept.
    if (Config::isVerticalDisplay()) return;
    auto screen = screenOf(*this);
    auto view = childViewController()->view();
    // The screen's root view: the canvas view fills it, and is laid out by frame.
    auto canvasView = screen->view();
    // The colour button sits in the dock on the trailing side: the panel slides in there.
    visibleAttributes->constraints = {view->trailingAnchor().constraintEqualTo(canvasView->trailingAnchor(), -10)};
    // In a canvas 1000 wide the shown panel's trailing edge is at 990, while the hidden one's
    // leading edge is at 1000, just out of view.
    hiddenAttributes->constraints = {view->leadingAnchor().constraintEqualTo(canvasView->trailingAnchor())};
    visibleAttributes->setInteractive(true);
}

void ZenColorPanelPresenter::subscribe() {
    CanvasChildPresenter::subscribe();
    if (logic_) logic_->subscribe();
}

void ZenColorPanelPresenter::unsubscribe() {
    if (logic_) logic_->unsubscribe();
    CanvasChildPresenter::unsubscribe();
}

// ---- comparison disc and loupe

ViewControllerKind ColourOverlayPresenter::childViewControllerClass() {
    // One presenter serves two unrelated controllers, so the kind is a test that accepts either
    // class instead of naming a single one.
    return {"ColorComparisonViewController or ColorEyedropperViewController", [](const platform::ViewController& c) {
                return dynamic_cast<const ColorComparisonViewController*>(&c) ||
                       dynamic_cast<const ColorEyedropperViewController*>(&c);
            }};
}

void ColourOverlayPresenter::addPresentedView() {
    auto screen = screenOf(*this);
    auto child = childViewController();
    if (!screen || !child) return;
    auto view = child->view();
    // Touches pass through the overlay to the views beneath, so neither the disc nor the loupe
    // gets in the way of a press on the canvas.
    view->setUserInteractionEnabled(false);
    screen->view()->addSubview(view);
    // The loupe moves itself onto the picked point; the disc stands in the middle.
    if (dynamic_cast<ColorEyedropperViewController*>(child.get())) return;
    // The screen's root view: the canvas view fills it, and is laid out by frame.
    auto canvasView = screen->view();
    // Reached only for the disc. The loupe has returned by now with its autoresizing setting
    // untouched, as constraints here would work against the position it gives itself.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    const platform::Size size = child->preferredContentSize;
    LayoutConstraint::activateConstraints({view->centerXAnchor().constraintEqualTo(canvasView->centerXAnchor()),
                                           view->centerYAnchor().constraintEqualTo(canvasView->centerYAnchor()),
                                           view->widthAnchor().constraintEqualToConstant(size.width),
                                           view->heightAnchor().constraintEqualToConstant(size.height)});
}

}  // namespace lumigra
