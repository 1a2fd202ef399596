#include "rulers/canvas/RulerPanelPresenters.h"

#include "app/config/Config.h"
#include "canvas/screen/CanvasViewController.h"
#include "rulers/bar/RulerBarViewController.h"
#include "rulers/bar/RulerGuideViewController.h"
#include "rulers/options/RulerOptionsViewController.h"
#include "ui/views/PassthroughView.h"

namespace lumigra {

using platform::LayoutConstraint;

namespace {

constexpr double kMargin = 12;
// Beside the undo and redo column at the leading edge.
constexpr double kBarLeading = 70;

std::shared_ptr<CanvasViewController> screenOf(const ChildPresenter& presenter) {
    return std::dynamic_pointer_cast<CanvasViewController>(presenter.parentViewController());
}

void pinToEdges(const std::shared_ptr<platform::View>& view, const std::shared_ptr<platform::View>& to) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    LayoutConstraint::activateConstraints({view->leadingAnchor().constraintEqualTo(to->leadingAnchor()),
                                           view->trailingAnchor().constraintEqualTo(to->trailingAnchor()),
                                           view->topAnchor().constraintEqualTo(to->topAnchor()),
                                           view->bottomAnchor().constraintEqualTo(to->bottomAnchor())});
}

bool isGuideBar(const platform::ViewController& bar) { return dynamic_cast<const RulerGuideViewController*>(&bar); }

// The list (not reducible: drawing closes it) goes back behind the tool bar it came from.
bool slidesBehindToolBar(const RulerBarViewController& bar) { return !isGuideBar(bar) && !bar.isReducible(); }

// The screen's subview that holds `view` (the tool bar that holds the rulers button).
std::shared_ptr<platform::View> subviewHolding(const platform::View& screenView, const std::shared_ptr<platform::View>& view) {
    if (!view) return nullptr;
    for (const auto& sub : screenView.subviews())
        if (sub == view || view->isDescendantOfView(sub.get())) return sub;
    return nullptr;
}

}  // namespace

// ---- overlay

std::shared_ptr<RulerOverlayPanel> RulerOverlayPanel::panelWithOverlay(std::shared_ptr<RulerOverlayViewController> overlay) {
    auto panel = platform::ViewController::make<RulerOverlayPanel>();
    panel->overlay_ = std::move(overlay);
    return panel;
}

void RulerOverlayPanel::loadView() {
    auto root = platform::View::make<PassthroughView>();
    setView(root);
    addChildViewController(overlay_);
    root->addSubview(overlay_->view());
    pinToEdges(overlay_->view(), root);
    overlay_->didMoveToParentViewController(self<platform::ViewController>());
}

void RulerOverlayPanel::canvasTransformDidChange(EngineCanvas*, const platform::AffineTransform& transform) {
    overlay_->canvasTransformDidChange(transform);
}

ViewControllerKind RulerOverlayPanelPresenter::childViewControllerClass() {
    return ViewControllerKind::of<RulerOverlayPanel>("RulerOverlayPanel");
}

void RulerOverlayPanelPresenter::closeForCanvasState(int32_t) {
    // Out of the way of the stroke, back once the canvas rests.
    if (auto child = childViewController(); child && child->isViewLoaded()) child->view()->setAlpha(0);
}

void RulerOverlayPanelPresenter::canvasDidBecomeIdle() {
    if (auto child = childViewController(); child && child->isViewLoaded()) child->view()->setAlpha(1);
}

// ---- ruler bar and guide bar

ViewControllerKind RulerBarPanelPresenter::childViewControllerClass() {
    return ViewControllerKind::of<RulerBarViewController>("RulerBarViewController");
}

void RulerBarPanelPresenter::addPresentedView() {
    auto screen = screenOf(*this);
    auto bar = std::dynamic_pointer_cast<RulerBarViewController>(childViewController());
    if (!screen || !bar) return;
    // The screen's root view: the canvas view fills it, and is laid out by frame.
    auto canvasView = screen->view();
    auto view = bar->view();
    // From a button of the tool bar, the list slides out from behind the tool bar and back
    // behind it when drawing closes it: below the tool bar, no frame of its way shows over
    // it. (The detail bar stays over everything: it shares the screen with the ruler's
    // overlay, and is reduced, not closed, by drawing.)
    if (auto holder = slidesBehindToolBar(*bar) ? subviewHolding(*screen->view(), sourceView) : nullptr)
        screen->view()->insertSubviewBelow(view, holder);
    else
        screen->view()->addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    const platform::Size size = bar->preferredContentSizeForBar();
    width_ = view->widthAnchor().constraintEqualToConstant(size.width);
    height_ = view->heightAnchor().constraintEqualToConstant(size.height);
    std::vector<std::shared_ptr<LayoutConstraint>> constraints{width_, height_};
    if (isGuideBar(*bar)) {
        constraints.push_back(view->centerXAnchor().constraintEqualTo(canvasView->centerXAnchor()));
    } else if (Config::isVerticalDisplay()) {
        constraints.push_back(view->centerXAnchor().constraintEqualTo(canvasView->centerXAnchor()));
        constraints.push_back(view->centerYAnchor().constraintEqualTo(canvasView->centerYAnchor()));
    } else if (sourceView) {
        // The bar's last row lines up with the button it came from (the bar's anchor view
        // is laid out by frame at its bottom, so the bar's own edge holds the constraint).
        constraints.push_back(view->bottomAnchor().constraintEqualTo(sourceView->bottomAnchor()));
    } else {
        constraints.push_back(view->centerYAnchor().constraintEqualTo(canvasView->centerYAnchor()));
    }
    LayoutConstraint::activateConstraints(constraints);
}

void RulerBarPanelPresenter::subscribe() {
    CanvasChildPresenter::subscribe();
    auto bar = childViewController();
    std::weak_ptr<RulerBarPanelPresenter> weak = self<RulerBarPanelPresenter>();
    observe(kRulerBarDidResizeNotification, bar.get(), [weak](const platform::Notification&) {
        auto self = weak.lock();
        auto bar = self ? std::dynamic_pointer_cast<RulerBarViewController>(self->childViewController()) : nullptr;
        if (!bar || !self->height_) return;
        self->height_->setConstant(bar->preferredContentSizeForBar().height);
        if (!bar->isReduced()) self->width_->setConstant(bar->preferredContentSizeForBar().width);
        if (auto screen = screenOf(*self)) screen->view()->layoutIfNeeded();
    });
}

void RulerBarPanelPresenter::prepareAttributes() {
    CanvasChildPresenter::prepareAttributes();
    auto screen = screenOf(*this);
    auto view = childViewController()->view();
    // The screen's root view: the canvas view fills it, and is laid out by frame.
    auto canvasView = screen->view();
    visibleAttributes->setInteractive(true);
    hiddenAttributes->setInteractive(true);
    if (isGuideBar(*childViewController())) {
        visibleAttributes->constraints = {view->bottomAnchor().constraintEqualTo(canvasView->bottomAnchor(), -kMargin)};
        hiddenAttributes->constraints = {view->topAnchor().constraintEqualTo(canvasView->bottomAnchor())};
        return;
    }
    if (Config::isVerticalDisplay()) return;
    const double leading = sourceView ? 0 : kBarLeading;
    auto visible = sourceView ? view->leadingAnchor().constraintEqualTo(sourceView->trailingAnchor(), 8)
                              : view->leadingAnchor().constraintEqualTo(canvasView->leadingAnchor(), leading);
    visibleAttributes->constraints = {visible};
    // Hidden: wholly behind the tool bar it came from (its trailing edge on the tool bar's),
    // else wholly off the window's leading edge.
    auto bar = std::dynamic_pointer_cast<RulerBarViewController>(childViewController());
    auto holder = bar && slidesBehindToolBar(*bar) ? subviewHolding(*canvasView, sourceView) : nullptr;
    hiddenAttributes->constraints = {holder ? view->trailingAnchor().constraintEqualTo(holder->trailingAnchor())
                                            : view->trailingAnchor().constraintEqualTo(canvasView->leadingAnchor())};
}

void RulerBarPanelPresenter::closeForCanvasState(int32_t) {
    auto bar = std::dynamic_pointer_cast<RulerBarViewController>(childViewController());
    if (!bar || !bar->isReducible()) {
        dismissAnimated(true);
        return;
    }
    if (bar->isReduced()) return;
    bar->setReduced(true);
    if (width_) width_->setConstant(bar->reducedContentSize().width);
    if (auto screen = screenOf(*this)) screen->view()->layoutIfNeeded();
}

// ---- option cards

ViewControllerKind RulerOptionsPanelPresenter::childViewControllerClass() {
    return ViewControllerKind::of<RulerOptionsViewController>("RulerOptionsViewController");
}

void RulerOptionsPanelPresenter::addPresentedView() {
    auto screen = screenOf(*this);
    auto card = std::dynamic_pointer_cast<RulerOptionsViewController>(childViewController());
    if (!screen || !card) return;
    // The screen's root view: the canvas view fills it, and is laid out by frame.
    auto canvasView = screen->view();
    auto view = card->view();
    screen->view()->addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    const platform::Size size = card->preferredContentSizeForCard();
    LayoutConstraint::activateConstraints({view->widthAnchor().constraintEqualToConstant(size.width),
                                           view->heightAnchor().constraintEqualToConstant(size.height),
                                           view->centerXAnchor().constraintEqualTo(canvasView->centerXAnchor())});
}

void RulerOptionsPanelPresenter::prepareAttributes() {
    CanvasChildPresenter::prepareAttributes();
    auto screen = screenOf(*this);
    auto view = childViewController()->view();
    // The screen's root view: the canvas view fills it, and is laid out by frame.
    auto canvasView = screen->view();
    visibleAttributes->constraints = {view->topAnchor().constraintEqualTo(canvasView->topAnchor(), kMargin)};
    hiddenAttributes->constraints = {view->bottomAnchor().constraintEqualTo(canvasView->topAnchor())};
    visibleAttributes->setInteractive(true);
}

void RulerOptionsPanelPresenter::closeForCanvasState(int32_t) {
    auto card = std::dynamic_pointer_cast<RulerOptionsViewController>(childViewController());
    if (!card || card->shouldDismissOnDraw()) dismissAnimated(true);
}

}  // namespace lumigra
