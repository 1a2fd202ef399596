/*
 * Moves pictures between layer pixel buffers, images and sticker bytes. Access to a buffer goes
 * through isValid first and then pictureRow, which hides whether rows are stored bottom up, so the
 * loops here count rows from the top. Reading copies a window of the buffer into an image; drawing
 * widens the buffer to RGBA, paints the image over it and narrows the result back to the buffer's
 * pixel size. stickerPixels does not use a buffer view: it paints straight into the vector it
 * returns, turning the picture upright on the way.
 */
#include "ui/graphics/ImageUtils.h"

#include "platform/graphics/GraphicsContext.h"
#include "ui/graphics/PixelOps.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace lumigra {

// Rows may be longer than their pixels need, for padding, but not shorter: 10 RGBA pixels need at
// least 40 bytes. The product is taken in size_t so that it does not overflow int.
bool PixelBufferView::isValid() const {
    bool knownSize = bytesPerPixel == 1 || bytesPerPixel == 2 || bytesPerPixel == 4;
    return data && width > 0 && height > 0 && knownSize &&
           bytesPerRow >= static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
}

namespace {

// Row y of the picture (top down) in the buffer's memory.
const uint8_t* pictureRow(const PixelBufferView& v, int y) {
    // With a height of 10 and bottomUp set, picture row 0 is memory row 9.
    int row = v.bottomUp ? v.height - 1 - y : y;
    return v.data + static_cast<size_t>(row) * v.bytesPerRow;
}

// The const_cast is sound because the view's data pointer is itself to writable bytes.
uint8_t* pictureRow(PixelBufferView& v, int y) {
    return const_cast<uint8_t*>(pictureRow(static_cast<const PixelBufferView&>(v), y));
}

// The window [x0, x0 + w) x [y0, y0 + h) of the picture as an image; each pixel size
// becomes the image format that holds it without loss.
Image windowImage(const PixelBufferView& v, int x0, int y0, int w, int h) {
    int e = v.bytesPerPixel;
    QImage out(w, h, e == 1 ? QImage::Format_Alpha8 : QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = pictureRow(v, y0 + y) + static_cast<size_t>(x0) * e;
        uchar* dst = out.scanLine(y);
        if (e == 2) {
            for (int x = 0; x < w; ++x) {
                uint8_t grey = src[2 * x], alpha = src[2 * x + 1];
                // Premultiplied grey may not exceed its alpha, so grey 200 at alpha 150 is stored
                // as 150.
                dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = std::min(grey, alpha);
                dst[4 * x + 3] = alpha;
            }
        } else {
            // One-byte and four-byte pixels already have the layout of the chosen format, so rows
            // are copied as they are.
            std::memcpy(dst, src, static_cast<size_t>(w) * e);
        }
    }
    return Image(std::move(out), 1);
}

Image transparentImage(int w, int h) {
    QImage out(std::max(w, 1), std::max(h, 1), QImage::Format_RGBA8888_Premultiplied);
    out.fill(Qt::transparent);
    return Image(std::move(out), 1);
}

}  // namespace

Image ImageUtils::imageWithPixelBuffer(const PixelBufferView& v) {
    // An unusable buffer with a positive size still gives a transparent picture of that size;
    // without one the result is null.
    if (!v.isValid()) return v.width > 0 && v.height > 0 ? transparentImage(v.width, v.height) : Image{};
    return windowImage(v, 0, 0, v.width, v.height);
}

Image ImageUtils::imageWithPixelBuffer(const PixelBufferView& v, int minimumWidth, int minimumHeight) {
    // The minimum is cut to the buffer, so 100 in a buffer 64 wide becomes 64. The inner max keeps
    // the upper bound at 1 or more, since clamp needs its bounds in order.
    int a = std::clamp(minimumWidth, 1, std::max(v.width, 1)), b = std::clamp(minimumHeight, 1, std::max(v.height, 1));
    if (!v.isValid()) return transparentImage(a, b);
    int e = v.bytesPerPixel;
    // The bounds start inside out, so the first drawn pixel sets them, and a maxColumn still at -1
    // means that nothing was drawn.
    int minColumn = v.width, maxColumn = -1, minRow = v.height, maxRow = -1;
    for (int y = 0; y < v.height; ++y) {
        const uint8_t* row = pictureRow(v, y);
        for (int x = 0; x < v.width; ++x) {
            // Alpha is the last byte of a pixel in all three layouts: offset 0, 1 or 3.
            if (row[static_cast<size_t>(x) * e + e - 1] == 0) continue;
            minColumn = std::min(minColumn, x);
            maxColumn = std::max(maxColumn, x);
            minRow = std::min(minRow, y);
            maxRow = std::max(maxRow, y);
        }
    }
    if (maxColumn < 0) return transparentImage(a, b);
    auto window = [](int low, int high, int minimum, int limit) {
        int extent = high - low + 1;
        if (extent >= minimum) return std::pair{low, extent};
        // Spreads the missing extent over both sides, then slides back inside the limit. Drawn
        // columns 10 to 13 with a minimum of 10 start at 7; if the limit is 16, the start becomes
        // 6. It cannot fall below 0, as the minimum never exceeds the limit.
        int start = std::max(0, low - (minimum - extent) / 2);
        if (start + minimum > limit) start = limit - minimum;
        return std::pair{start, minimum};
    };
    auto [x0, w] = window(minColumn, maxColumn, a, v.width);
    auto [y0, h] = window(minRow, maxRow, b, v.height);
    return windowImage(v, x0, y0, w, h);
}

void ImageUtils::drawInPixelBuffer(const Image& image, const PixelBufferView& target) {
    if (image.isNull() || !target.isValid()) return;
    // A copy of the view, not of the pixels: writing through it changes the caller's buffer.
    PixelBufferView v = target;
    QImage canvas(v.width, v.height, QImage::Format_RGBA8888_Premultiplied);
    // The present pixels go onto the canvas first, so they show through where the image is
    // transparent. Alpha-only pixels are taken as black with that alpha.
    for (int y = 0; y < v.height; ++y) {
        const uint8_t* src = pictureRow(v, y);
        uchar* dst = canvas.scanLine(y);
        for (int x = 0; x < v.width; ++x) {
            switch (v.bytesPerPixel) {
                case 1: dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = 0, dst[4 * x + 3] = src[x]; break;
                case 2: dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = src[2 * x], dst[4 * x + 3] = src[2 * x + 1]; break;
                default: std::memcpy(dst + 4 * x, src + 4 * x, 4);
            }
        }
    }
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, v.width, v.height), image.bitmap());
    }
    for (int y = 0; y < v.height; ++y) {
        const uchar* src = canvas.constScanLine(y);
        uint8_t* dst = pictureRow(v, y);
        for (int x = 0; x < v.width; ++x) {
            switch (v.bytesPerPixel) {
                // Colour is dropped here and the alpha alone is kept.
                case 1: dst[x] = src[4 * x + 3]; break;
                case 2: dst[2 * x] = static_cast<uint8_t>(pixels::greyLevel(src + 4 * x)), dst[2 * x + 1] = src[4 * x + 3]; break;
                default: std::memcpy(dst + 4 * x, src + 4 * x, 4);
            }
        }
    }
}

StickerPixels ImageUtils::stickerPixels(const Image& image) {
    if (image.isNull()) return {};
    double W = image.pixelWidth(), H = image.pixelHeight();
    double w = W, h = H;
    // Both sides shrink by one factor: 16000 x 12000 becomes 8000 x 6000. A square picture over
    // the limit fails the first test, as H is not below W, and is caught by the second.
    if (W > 8000 && H < W) w = 8000, h = 8000 / W * H;
    else if (H > 8000) h = 8000, w = 8000 / H * W;
    using O = platform::ImageOrientation;
    O o = image.orientation();
    bool turned = o == O::left || o == O::right || o == O::leftMirrored || o == O::rightMirrored;
    // Maps the drawn rectangle (0, 0, w, h) upright, y upwards as bitmap contexts count.
    platform::AffineTransform t;
    // The translations bring the turned rectangle back to start at (0, 0). For left with w 40 and
    // h 30, (x, y) goes to (30 - y, x), so the corner (40, 30) lands on (0, 40) in an area 30 wide
    // and 40 high.
    switch (o) {
        case O::up: break;
        case O::down: t = {-1, 0, 0, -1, w, h}; break;
        case O::left: t = {0, 1, -1, 0, h, 0}; break;
        case O::right: t = {0, -1, 1, 0, 0, w}; break;
        case O::upMirrored: t = {-1, 0, 0, 1, w, 0}; break;
        case O::downMirrored: t = {1, 0, 0, -1, 0, h}; break;
        case O::leftMirrored: t = {0, 1, 1, 0, 0, 0}; break;
        case O::rightMirrored: t = {0, -1, -1, 0, h, w}; break;
    }
    StickerPixels out;
    out.width = static_cast<int>(turned ? h : w);
    out.height = static_cast<int>(turned ? w : h);
    // Scaling can leave less than one pixel on the short side: 20000 x 1 becomes 8000 x 0.4, and
    // the result is empty.
    if (out.width <= 0 || out.height <= 0) return {};
    // Sized before the canvas is made, because the canvas paints into this memory without owning
    // it; resizing the vector afterwards would leave it pointing at freed bytes. The zeros are
    // transparent pixels.
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    QImage canvas(out.rgba.data(), out.width, out.height, out.width * 4, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // y upwards, then the orientation, then the bitmap with its top row at the top.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, out.height));
    // Passing true puts the new transform ahead of those already set, so a point meets them in
    // reverse order: the bitmap flip, the orientation, then the flip of the canvas. For an upright
    // picture the two flips cancel out.
    painter.setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty), true);
    painter.setTransform(QTransform(1, 0, 0, -1, 0, h), true);
    painter.drawImage(QRectF(0, 0, w, h), image.bitmap());
    return out;
}

}  // namespace lumigra
