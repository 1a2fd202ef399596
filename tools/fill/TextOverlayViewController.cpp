#include "tools/fill/TextOverlayViewController.h"

#include "canvas/screen/CanvasViewController.h"
#include "canvas/stickers/Sticker.h"
#include "engine/sticker/CanvasSticker.h"
#include "tools/fill/TextOverlayView.h"
#include "tools/patterns/Text.h"

#include <cmath>

namespace lumigra {

using platform::AffineTransform;

std::shared_ptr<TextOverlayViewController> TextOverlayViewController::textOverlayViewControllerWithText(
    const std::shared_ptr<Text>& text) {
    auto controller = ViewController::make<TextOverlayViewController>();
    controller->text_ = text;
    return controller;
}

std::shared_ptr<TextOverlayView> TextOverlayViewController::textOverlayView() const {
    if (!isViewLoaded()) return nullptr;
    return std::dynamic_pointer_cast<TextOverlayView>(const_cast<TextOverlayViewController*>(this)->view());
}

void TextOverlayViewController::loadView() {
    auto screen = canvasViewController();
    const platform::Color color = screen ? screen->tools().currentColor() : platform::Color::black();
    auto overlay = TextOverlayView::overlayViewWithText(text_, color);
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
    const TextStampRequest request = overlay->stampRequest(screen->canvasView()->contentScaleFactor());
    screen->canvasView()->synchronizeBlock([&] { stamped = TextStamp::stampIntoCurrentLayer(canvas, request); });
    return stamped;
}

bool TextOverlayViewController::placeAsSticker() {
    auto screen = canvasViewController();
    auto overlay = textOverlayView();
    if (!screen || !overlay || !TextStamp::hasInk(overlay->textView()->text())) return false;
    EngineCanvas* canvas = screen->canvasView()->canvas();
    if (!canvas) return false;
    const TextStampRequest request = overlay->stampRequest(screen->canvasView()->contentScaleFactor());
    const AffineTransform onScreen = overlay->model().concat(overlay->canvasTransform());
    // Paper pixels per text point.
    const double paperScale = std::hypot(request.model.a, request.model.b);
    const double viewScaleX = std::hypot(onScreen.a, onScreen.b), viewScaleY = std::hypot(onScreen.c, onScreen.d);
    const double rotation = std::atan2(onScreen.b, onScreen.a);
    const platform::Size box = TextStamp::boxSize(request.text, request.font);
    // Drawn at the paper's resolution, so putting it down does not blur it.
    const platform::Image image = TextStamp::image(request, std::max(paperScale, 0.05));
    const platform::Point center = onScreen.apply({0, 0});
    const platform::Size size{box.width * viewScaleX, box.height * viewScaleY};
    if (!screen->stickers().importSticker(Sticker::stickerWithImage(image, center, size, false, false))) return false;
    if (std::abs(rotation) > 1e-6) {
        const double scale = screen->canvasView()->contentScaleFactor();
        screen->canvasView()->synchronizeBlock([&] {
            if (::canvasHasSticker(canvas))
                ::canvasSetStickerTransform(canvas, float(center.x * scale), float(center.y * scale),
                                            float(size.width * scale), float(size.height * scale), float(rotation));
        });
    }
    return true;
}

}  // namespace lumigra
