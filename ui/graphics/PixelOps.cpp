/*
 * Brings bitmaps into one pixel layout and creates images whose pixels are computed in the
 * background.
 */
#include "ui/graphics/PixelOps.h"

namespace lumigra::pixels {

QImage premultipliedRGBA(const platform::Image& image) {
    if (image.isNull()) return {};
    const QImage& bitmap = image.bitmap();
    // QImage copies share their pixels until one is written to, so this return costs no pixel
    // copy.
    if (bitmap.format() == QImage::Format_RGBA8888_Premultiplied) return bitmap;
    return bitmap.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

platform::Image generate(int width, int height, double scale, platform::ImageOrientation orientation,
                         std::function<void(QImage& bitmap)> fill) {
    auto buffer = std::make_shared<platform::AsyncPixelBuffer>(width, height);
    platform::AsyncPixelBuffer::fillInBackground(buffer, [fill = std::move(fill)](platform::AsyncPixelBuffer& b) {
        if (b.width() == 0 || b.height() == 0) return;
        // This bitmap only wraps the buffer's memory. The fill has to draw into it; assigning
        // another image to it would leave the buffer unchanged.
        QImage bitmap(b.data(), b.width(), b.height(), static_cast<qsizetype>(b.bytesPerRow()),
                      QImage::Format_RGBA8888_Premultiplied);
        fill(bitmap);
    });
    return platform::Image::withBuffer(buffer, scale, orientation);
}

}  // namespace lumigra::pixels
