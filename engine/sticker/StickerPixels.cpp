/*
 * Copies sticker pixels out of layers, erases what was cut and places the lasso outline. GL keeps
 * rows from the bottom up while a sticker wants them from the top down, so both pixel readers flip
 * the rows as they copy. To cut, read with stickerReadMaskedPixels before calling
 * stickerEraseMaskFromLayer, because erasing changes the pixels to be read. The outline comes from
 * the selection's points and placement alone and touches no pixels.
 */
#include "engine/sticker/StickerPixels.h"

#include "engine/fill/CanvasFill.h"
#include "engine/layers/EngineLayer.h"
#include "engine/selection/PointPath.h"
#include "engine/selection/Selection.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reads a rectangle (GL rows) and turns it top row first.
std::vector<uint8_t> readTopFirst(EngineLayer* layer, const StickerPixelRect& r) {
    // The cast comes first so the product is computed in size_t rather than int32_t. Width and
    // height must not be negative.
    std::vector<uint8_t> bottomUp(static_cast<size_t>(r.w) * r.h * 4);
    layerReadPixels(layer, r.x, r.glY, r.w, r.h, bottomUp.data());
    std::vector<uint8_t> topFirst(bottomUp.size());
    const size_t row = static_cast<size_t>(r.w) * 4;
    // With three rows, row 0 of the result comes from row 2 of the GL data, row 1 from row 1.
    for (int32_t y = 0; y < r.h; ++y)
        std::memcpy(topFirst.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(r.h - 1 - y) * row, row);
    return topFirst;
}

}  // namespace

StickerPixelRect stickerPixelRectFromTop(const EngineLayer* layer, const float rect[4]) {
    StickerPixelRect r;
    r.x = static_cast<int32_t>(rect[0]);
    r.w = static_cast<int32_t>(rect[2]);
    r.h = static_cast<int32_t>(rect[3]);
    // On a layer 100 high, a rectangle at y 10 with height 30 gives glY 60. The casts drop
    // fractions, which is why whole pixels are expected.
    r.glY = static_cast<int32_t>(layerGetHeight(layer) - rect[1] - rect[3]);
    return r;
}

std::vector<uint8_t> stickerReadMaskedPixels(EngineLayer* layer, EngineLayer* mask, const StickerPixelRect& rect) {
    std::vector<uint8_t> pixels = readTopFirst(layer, rect);
    // Both reads use the same rectangle, so layer and mask must share one pixel grid.
    const std::vector<uint8_t> coverage = readTopFirst(mask, rect);
    // Premultiplied pixels scale as a whole: colour and alpha by the coverage.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Adding 127 rounds to nearest: a value of 200 under coverage 128 gives 25727 / 255 = 100.
        // Coverage 255 leaves a value unchanged and 0 clears it.
        const unsigned a = coverage[i + 3];
        for (size_t c = 0; c < 4; ++c) pixels[i + c] = static_cast<uint8_t>((pixels[i + c] * a + 127) / 255);
    }
    return pixels;
}

void stickerEraseMaskFromLayer(EngineLayer* layer, EngineLayer* mask) {
    // The blend factors live in the mask itself, so they are saved here and put back after the
    // draw.
    const uint32_t source = mask->blendSource, destination = mask->blendDestination;
    layerSetBlendSource(mask, GL_ZERO);
    layerSetBlendDestination(mask, GL_ONE_MINUS_SRC_ALPHA);
    layerDrawMaskOver(layer, mask);
    layerSetBlendSource(mask, source);
    layerSetBlendDestination(mask, destination);
    layerSetDirty(layer, true);
}

EnginePointPath* stickerOutlineFromSelection(const EngineSelection* selection, const float rect[4]) {
    // This also guards the divisions by the rectangle's width and height below.
    if (selection->paths.empty() || !selection->paths.front() || rect[2] <= 0 || rect[3] <= 0) return nullptr;
    const EnginePointPath* path = selection->paths.front();
    const double c = std::cos(static_cast<double>(selection->rotation)), s = std::sin(static_cast<double>(selection->rotation));
    const double cx = rect[0] + static_cast<double>(rect[2]) / 2, cy = rect[1] + static_cast<double>(rect[3]) / 2;
    EnginePointPath* outline = pathCreate();
    pathEnumerate(path, [&](int, float x, float y) {
        // Scale, then rotate, then move to the selection's centre; another order would place the
        // points elsewhere.
        const double sx = selection->scaleX * x, sy = selection->scaleY * y;
        const double px = sx * c - sy * s + selection->centerX, py = sx * s + sy * c + selection->centerY;
        // For a rectangle at x 100 with width 200 the centre is 200, so a point at 300 becomes
        // 0.5.
        pathAppend(outline, static_cast<float>((px - cx) / rect[2]), static_cast<float>((py - cy) / rect[3]));
    });
    // Hit tests count windings over a closed outline: repeat the first point when the
    // lasso's closing curve did not already end there.
    const uint32_t n = pathPointCount(outline);
    if (n > 1 && (outline->data[0] != outline->data[2 * n - 2] || outline->data[1] != outline->data[2 * n - 1]))
        pathAppend(outline, outline->data[0], outline->data[1]);
    return outline;
}

std::vector<uint8_t> stickerReadOpaqueBox(EngineLayer* layer, StickerPixelRect* box) {
    const auto width = static_cast<int32_t>(layerGetPixelWidth(layer));
    const auto height = static_cast<int32_t>(layerGetPixelHeight(layer));
    const uint8_t* pixels = layerLockPixels(layer, true);
    if (!pixels) return {};
    const size_t stride = layerGetBytesPerRow(layer);
    // The bounds start inverted so the first painted pixel sets all four; right stays -1 when
    // there is none. Painted pixels at (3, 5) and (7, 6) give x 3, glY 5, width 5 and height 2.
    int32_t left = width, right = -1, bottom = height, top = -1;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            if (row[static_cast<size_t>(x) * 4 + 3] == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        }
    }
    std::vector<uint8_t> out;
    if (right >= 0) {
        *box = {left, bottom, right - left + 1, top - bottom + 1};
        const size_t rowBytes = static_cast<size_t>(box->w) * 4;
        out.resize(rowBytes * static_cast<size_t>(box->h));
        for (int32_t y = 0; y < box->h; ++y)
            std::memcpy(out.data() + static_cast<size_t>(y) * rowBytes,
                        pixels + static_cast<size_t>(top - y) * stride + static_cast<size_t>(left) * 4, rowBytes);
    }
    // The copy above must be done before this, since pixels belongs to the lock.
    layerUnlockPixels(layer);
    return out;
}
