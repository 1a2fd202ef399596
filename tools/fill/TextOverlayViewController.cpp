/*
 * Builds the overlay view from the chosen text and the screen's current colour, keeps its
 * projection in step with the canvas view, and hands the typed text to TextStamp when it is to be
 * drawn. The methods that work on the overlay reach it through textOverlayView() and do nothing
 * while that is null.
 */
#include "tools/fill/TextOverlayViewController.h"

#include "canvas/screen/CanvasViewController.h"
#include "tools/fill/TextOverlayView.h"
#include "tools/patterns/Text.h"


namespace lumigra {

using platform::AffineTransform;

std::shared_ptr<TextOverlayViewController> TextOverlayViewController::textOverlayViewControllerWithText(
    const std::shared_ptr<Text>& text) {
    auto controller = ViewController::make<TextOverlayViewController>();
    controller->text_ = text;
    return controller;
}

std::shared_ptr<TextOverlayView> TextOverlayViewController::textOverlayView() const {
    // Asked before view(), so a query made too early answers null instead of asking for a view.
    if (!isViewLoaded()) return nullptr;
    return std::dynamic_pointer_cast<TextOverlayView>(const_cast<TextOverlayViewController*>(this)->view());
}

void TextOverlayViewController::loadView() {
    auto screen = canvasViewController();
    const platform::Color color = screen ? screen->tools().currentColor() : platform::Color::black();
    auto overlay = TextOverlayView::overlayViewWithText(text_, color);
    // The overlay takes the projection at once, as canvasTransformDidChange only brings later
    // changes.
    if (screen && screen->canvasView()->canvas()) overlay->setCanvasTransform(screen->canvasView()->canvasTransform());
    overlay->textOverlayViewController = self<TextOverlayViewController>();
    setView(overlay);
}

void TextOverlayViewController::canvasTransformDidChange(EngineCanvas*, const AffineTransform& transform) {
    if (auto overlay = textOverlayView()) overlay->setCanvasTransform(transform);
}

void TextOverlayViewController::reload() {
    auto screen = canvasViewController();
    auto overlay = textOverlayView();
    if (!screen || !overlay) return;
    // With any other tool current, the overlay keeps its text and only the colour is renewed.
    if (auto text = std::dynamic_pointer_cast<Text>(screen->tools().tool())) {
        text_ = text;
        overlay->setText(text);
    }
    overlay->setColor(screen->tools().currentColor());
}

void TextOverlayViewController::selectText() {
    if (auto overlay = textOverlayView()) overlay->selectAll();
}

void TextOverlayViewController::empty() {
    if (auto overlay = textOverlayView()) overlay->empty();
}

bool TextOverlayViewController::renderOnCanvas() {
    auto screen = canvasViewController();
    auto overlay = textOverlayView();
    if (!screen || !overlay || !TextStamp::hasInk(overlay->textView()->text())) return false;
    EngineCanvas* canvas = screen->canvasView()->canvas();
    if (!canvas) return false;
    bool stamped = false;
    // Built before the block, so only the stamping itself runs inside synchronizeBlock, where
    // stampIntoCurrentLayer needs its caller to hold the engine lock. The scale factor carries the
    // model to paper pixels: at 2, an offset of 10 canvas units becomes 20 pixels.
    const TextStampRequest request = overlay->stampRequest(screen->canvasView()->contentScaleFactor());
    screen->canvasView()->synchronizeBlock([&] { stamped = TextStamp::stampIntoCurrentLayer(canvas, request); });
    return stamped;
}

}  // namespace lumigra
