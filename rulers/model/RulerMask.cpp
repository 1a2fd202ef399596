#include "rulers/model/RulerMask.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/drawstate/CanvasGuides.h"
#include "platform/graphics/GraphicsContext.h"
#include "rulers/model/Ruler.h"

#include <QImage>

namespace lumigra {

std::vector<uint8_t> rulerMaskPixels(Ruler& ruler, int width, int height, double scale) {
    if (width <= 0 || height <= 0) return {};
    if (scale <= 0) scale = 1;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    // The mask is black with its coverage in alpha, the same bytes in either channel order:
    // the rasterizer's native order is its fast path.
    QImage image(pixels.data(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
    {
        // Bottom-left origin: the paper's top row (y = 0) lands in the last row of the
        // buffer, which is the engine's top row.
        platform::GraphicsContext context(image, platform::Origin::bottomLeft);
        context.scaleBy(scale, scale);
        context.setFillColor(platform::Color::rgb(0, 0, 0));
        platform::GraphicsContext::push(&context);
        ruler.drawMaskInRect(context, {0, 0, width / scale, height / scale});
        platform::GraphicsContext::pop();
    }
    return pixels;
}

void uploadRulerMask(Ruler& ruler, EngineCanvas* canvas) {
    if (!canvas) return;
    const std::vector<uint8_t> pixels =
        rulerMaskPixels(ruler, canvasGetWidth(canvas), canvasGetHeight(canvas), canvas->scale);
    // No paper, no mask: the old one goes rather than clip strokes it no longer fits.
    canvasSetRulerMask(canvas, pixels.empty() ? nullptr : pixels.data(), 0, 0, 0);
}

}  // namespace lumigra
