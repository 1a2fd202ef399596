/*
 * Splits, measures and draws text in coordinates centred on its box, so one draw() serves both an
 * image and an engine layer; each caller sets up the context's transform first. boxSize() and
 * draw() both split with lines() and step by the font's line height, so the measured box and the
 * drawn lines agree.
 */
#include "tools/fill/TextStamp.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/undo/EngineUndo.h"
#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace lumigra {

using platform::AffineTransform;
using platform::Size;

bool TextStamp::hasInk(const std::string& text) {
    // The cast is needed because isspace is undefined for negative values, which the bytes of
    // non-ASCII text are where char is signed.
    return std::any_of(text.begin(), text.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

std::vector<std::string> TextStamp::lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) out.push_back(line);
    // getline yields nothing after a final line break, so the empty last line is added by hand:
    // "a\n" gives "a" and "", and the box is two lines high.
    if (!text.empty() && text.back() == '\n') out.push_back("");
    if (out.empty()) out.push_back("");
    return out;
}

Size TextStamp::boxSize(const std::string& text, const platform::Font& font) {
    platform::TextAttributes attributes;
    attributes.font = font;
    double width = 0;
    const auto all = lines(text);
    for (const auto& line : all) width = std::max(width, platform::measureLine(line, attributes).width);
    // Half the font size is shared by both sides, as lines are centred: at 64 points, 32 in all
    // and 16 on each side of the widest line.
    const double extra = font.pointSize() / 2;
    return {std::ceil(width + extra), std::ceil(font.lineHeight() * double(all.size()))};
}

void TextStamp::draw(platform::GraphicsContext& context, const TextStampRequest& request) {
    const Size box = boxSize(request.text, request.font);
    platform::TextAttributes attributes;
    attributes.font = request.font;
    attributes.foreground = request.color;
    // The first baseline lies one ascender below the box's top edge; the following ones are a line
    // height apart.
    double y = -box.height / 2 + request.font.ascender();
    for (const auto& line : lines(request.text)) {
        const double w = platform::measureLine(line, attributes).width;
        context.drawText(line, attributes, {-w / 2, y});
        y += request.font.lineHeight();
    }
}

platform::Image TextStamp::image(const TextStampRequest& request, double scale) {
    const Size box = boxSize(request.text, request.font);
    // At least one pixel each way, since a QImage without width or height is null and cannot be
    // painted on.
    QImage bitmap(std::max(1, int(std::ceil(box.width * scale))), std::max(1, int(std::ceil(box.height * scale))),
                  QImage::Format_RGBA8888_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
        platform::GraphicsContext context(bitmap);
        context.scaleBy(scale, scale);
        // Already in text units, because the scale was applied before. The request's model is not
        // used here, which keeps the picture upright.
        context.translateBy(box.width / 2, box.height / 2);
        draw(context, request);
    }
    return platform::Image(bitmap);
}

bool TextStamp::stampIntoCurrentLayer(EngineCanvas* canvas, const TextStampRequest& request) {
    if (!canvas || !hasInk(request.text)) return false;
    const int index = canvasGetCurrentLayerIndex(canvas);
    EngineLayer* layer = canvasGetLayer(canvas, uint32_t(index));
    if (!layer) return false;
    const int W = int(layerGetPixelWidth(layer)), H = int(layerGetPixelHeight(layer));
    // Text coordinates to top-down layer pixels.
    const AffineTransform K = request.model.concat(AffineTransform::translation(W / 2.0, H / 2.0));
    const Size box = boxSize(request.text, request.font);
    // All four corners are mapped, since under a turn any of them can be the outermost. A 200 by
    // 100 box moved down by 100 in a 1000 by 800 layer spans x 400 to 600 and y 450 to 550.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (auto [x, y] : {std::pair{-box.width / 2, -box.height / 2}, {box.width / 2, -box.height / 2},
                        {-box.width / 2, box.height / 2}, {box.width / 2, box.height / 2}}) {
        const platform::Point p = K.apply({x, y});
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Grown by a pixel each side for antialiasing, and kept inside the layer.
    const int X = std::max(int(std::floor(minX)) - 1, 0), Y = std::max(int(std::floor(minY)) - 1, 0);
    const int right = std::min(int(std::ceil(maxX)) + 1, W), bottom = std::min(int(std::ceil(maxY)) + 1, H);
    // A box wholly beside the layer leaves an empty rectangle, and returning here avoids an undo
    // step that changes nothing.
    if (right <= X || bottom <= Y) return false;
    const int w = right - X, h = bottom - Y;
    // Registered before the pixels are touched, so that the step can hold the old ones. Its y
    // counts from the bottom: with H 800, Y 449 and h 102 it is 249.
    canvasRegisterLayerPixelsUndo(canvas, index, X, H - Y - h, w, h);
    uint8_t* pixels = layerLockPixels(layer, false);
    if (!pixels) return false;
    {
        // The layer's rows run bottom-up: one flip, then top-down paper pixels.
        QImage target(pixels, W, H, int(layerGetBytesPerRow(layer)), QImage::Format_RGBA8888_Premultiplied);
        // The image wraps the locked memory without copying, so drawing lands in the layer itself.
        // The scope ends the context and the image before the pixels are unlocked.
        platform::GraphicsContext context(target);
        context.translateBy(0, H);
        context.scaleBy(1, -1);
        // Concatenated last and so applied to the glyphs first: text goes to top-down pixels
        // through K, then y becomes H − y.
        context.concatCTM(K);
        draw(context, request);
    }
    layerUnlockPixels(layer);
    canvasSetNeedsDisplayInRect(canvas, X, Y, w, h);
    return true;
}

}  // namespace lumigra
