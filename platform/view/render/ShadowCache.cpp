/*
 * Makes blurred shadow images and keeps them in a list ordered by last use. A request that matches
 * an entry moves it to the front and returns its image. Otherwise the shape is filled into an
 * 8-bit coverage image, softened by blurImage, multiplied by the colour and stored as the newest
 * entry.
 */
#include "platform/view/render/ShadowCache.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace lumigra::platform {

ShadowCache& ShadowCache::shared() {
    static ShadowCache cache;
    return cache;
}

QImage ShadowCache::shadowFor(const QPainterPath& shape, double radius, const ViewColor& color, double scale) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // Radius and scale are compared exactly, so an animated radius makes a new entry for each
        // value it passes through.
        if (it->radius == radius && it->color == color && it->scale == scale && it->shape == shape) {
            // Relinks the node without copying the entry, and keeps the least recently used one at
            // the back, where eviction takes it.
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().image;
        }
    }
    QRectF box = shape.boundingRect().adjusted(-2 * radius, -2 * radius, 2 * radius, 2 * radius);
    QSize pixels(std::max(1, int(std::ceil(box.width() * scale))), std::max(1, int(std::ceil(box.height() * scale))));
    // A shadow is one colour at varying strength: only the shape's coverage is blurred
    // (a quarter of the work of blurring every channel), then coloured.
    QImage coverage(pixels, QImage::Format_Alpha8);
    coverage.fill(0);
    {
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-box.left(), -box.top());
        p.fillPath(shape, Qt::black);
    }
    blurImage(coverage, radius * scale);
    // Premultiplying first lets one factor scale all four channels below. The added 127 rounds to
    // the nearest value: coverage 128 of a channel at 200 gives (25600 + 127) / 255 = 100.
    const QRgb premultiplied = qPremultiply(color.toQColor().rgba());
    const int channels[4] = {qRed(premultiplied), qGreen(premultiplied), qBlue(premultiplied), qAlpha(premultiplied)};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* in = coverage.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int a = in[x];
            out[x] = qRgba((channels[0] * a + 127) / 255, (channels[1] * a + 127) / 255, (channels[2] * a + 127) / 255,
                           (channels[3] * a + 127) / 255);
        }
    }
    entries_.push_front({shape, radius, color, scale, image});
    if (entries_.size() > 64) entries_.pop_back();
    return image;
}

namespace {
// One line of `count` pixels of `channels` bytes each, `stride` bytes apart.
void boxBlurLine(uchar* data, int count, int stride, int channels, int radius, std::vector<int>& buffer) {
    if (radius <= 0 || count <= 1) return;
    // The averages are read from this copy because the loop below overwrites the line as it goes.
    buffer.resize(size_t(count) * size_t(channels));
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c) buffer[size_t(i) * size_t(channels) + size_t(c)] = data[i * stride + c];
    const int window = 2 * radius + 1;
    for (int c = 0; c < channels; ++c) {
        auto at = [&](int i) { return buffer[size_t(std::clamp(i, 0, count - 1)) * size_t(channels) + size_t(c)]; };
        int sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += at(k);
        for (int i = 0; i < count; ++i) {
            data[i * stride + c] = uchar(sum / window);
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
}
}  // namespace

void blurImage(QImage& image, double radiusPixels) {
    // Three passes of a box of width w approximate a Gaussian of sigma ≈ radius / 2.
    int box = int(std::round(radiusPixels / 2.0));
    if (box <= 0) return;
    std::vector<int> buffer;
    const int w = image.width(), h = image.height();
    const int channels = image.depth() / 8;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxBlurLine(image.scanLine(y), w, channels, channels, box, buffer);
        // A column is a line whose pixels lie one whole row apart, row padding included.
        for (int x = 0; x < w; ++x) boxBlurLine(image.bits() + x * channels, h, int(image.bytesPerLine()), channels, box, buffer);
    }
}

}  // namespace lumigra::platform
