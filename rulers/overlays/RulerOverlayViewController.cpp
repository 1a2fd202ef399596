/*
 * Builds the overlay for one ruler when the view loads and feeds it from the canvas screen. Two
 * notifications drive it: the overlay's own updates, observed from loadView on, and the document's
 * grain changes, observed between viewWillAppear and viewWillDisappear. Paper size, grain and
 * transform go in together through setCanvasScreen, which loadView and the grain handler both
 * reuse. The screen is held weakly and locked at each use, so the handlers do nothing to it once
 * it is gone.
 */
#include "rulers/overlays/RulerOverlayViewController.h"

#include "documents/Document.h"
#include "engine/canvas/EngineCanvas.h"

namespace lumigra {

std::shared_ptr<RulerOverlayViewController> RulerOverlayViewController::rulerOverlayViewControllerWithIdentifier(
    const std::string& identifier) {
    auto ruler = Ruler::rulerWithIdentifier(identifier);
    return ruler ? rulerOverlayViewControllerWithRuler(std::move(ruler)) : nullptr;
}

std::shared_ptr<RulerOverlayViewController> RulerOverlayViewController::rulerOverlayViewControllerWithRuler(
    std::shared_ptr<Ruler> ruler) {
    auto controller = std::shared_ptr<RulerOverlayViewController>(new RulerOverlayViewController());
    controller->ruler_ = std::move(ruler);
    return controller;
}

std::shared_ptr<RulerOverlayView> RulerOverlayViewController::rulerOverlayView() {
    return std::dynamic_pointer_cast<RulerOverlayView>(view());
}

void RulerOverlayViewController::loadView() {
    auto overlay = RulerOverlayView::overlayViewWithRuler(ruler_);
    // A ruler without an overlay gets the base class's view, and no update observer is registered
    // for it. The other methods go through the cast in rulerOverlayView() and skip their work when
    // it gives null.
    if (!overlay) {
        ViewController::loadView();
        return;
    }
    // The observer below is registered with this controller as the object, so the overlay must
    // carry the same object for its updates to arrive here.
    overlay->notificationObject = this;
    setView(overlay);
    updates_ = platform::NotificationCenter::defaultCenter().addObserver(
        kRulerOverlayRulerDidUpdateNotification, this, [this](const platform::Notification& notification) {
            // An update without the flag counts as final: the null pointer makes the condition
            // false.
            const bool* continuous = notification.info<bool>(kIsUpdateContinuous);
            rulerDidUpdate(continuous && *continuous);
        });
    // A screen set before loading was only remembered; its values are applied now. This has to
    // come after setView, because setCanvasScreen looks the overlay up through the loaded view.
    if (auto screen = screen_.lock()) setCanvasScreen(screen);
}

void RulerOverlayViewController::setCanvasScreen(const std::shared_ptr<CanvasViewController>& screen) {
    // Stored ahead of the early return, so that a screen given before the view is loaded is kept
    // for loadView.
    screen_ = screen;
    auto overlay = isViewLoaded() ? rulerOverlayView() : nullptr;
    if (!overlay || !screen) return;
    if (EngineCanvas* canvas = screen->canvas())
        overlay->setPaper({double(canvasGetWidth(canvas)), double(canvasGetHeight(canvas))},
                          screen->canvasView()->contentScaleFactor());
    if (auto document = screen->document())
        overlay->setPaperHasGrain(document->paperGrain() != PaperSettings::kNoGrain);
    overlay->setCanvasTransform(screen->canvasView()->canvasTransform());
}

void RulerOverlayViewController::canvasTransformDidChange(const platform::AffineTransform& transform) {
    if (auto overlay = isViewLoaded() ? rulerOverlayView() : nullptr) overlay->setCanvasTransform(transform);
}

void RulerOverlayViewController::reloadOverlay() {
    if (auto overlay = isViewLoaded() ? rulerOverlayView() : nullptr) overlay->reload();
}

void RulerOverlayViewController::rulerDidUpdate(bool continuous) {
    // Only the end of a gesture reaches the engine.
    if (continuous) return;
    if (auto screen = screen_.lock()) {
        screen->rulers().ruler = ruler_;
        screen->rulers().updateRuler();
    }
    reloadOverlay();
}

void RulerOverlayViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    observeDocument();
}

void RulerOverlayViewController::observeDocument() {
    auto screen = screen_.lock();
    auto document = screen ? screen->document() : nullptr;
    if (!document) return;
    // Bound to the document the screen has at this moment; each appearance binds again. Running
    // setCanvasScreen with the same screen reads the new grain and passes it to the overlay.
    grain_ = platform::NotificationCenter::defaultCenter().addObserver(
        DocumentNotification::PaperGrainDidUpdate, document.get(), [this](const platform::Notification&) {
            if (auto screen = screen_.lock()) setCanvasScreen(screen);
        });
}

void RulerOverlayViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    grain_.remove();
}

void RulerOverlayViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    reloadOverlay();
}

}  // namespace lumigra
