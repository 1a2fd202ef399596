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
        if (it->radius == radius && it->color == color && it->scale == scale && it->shape == shape) {
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().image;
        }
    }
    QRectF box = shape.boundingRect().adjusted(-2 * radius, -2 * radius, 2 * radius, 2 * radius);
    QSize pixels(std::max(1, int(std::ceil(box.width() * scale))), std::max(1, int(std::ceil(box.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-box.left(), -box.top());
        p.fillPath(shape, color.toQColor());
    }
    blurImage(image, radius * scale);
    entries_.push_front({shape, radius, color, scale, image});
    if (entries_.size() > 64) entries_.pop_back();
    return image;
}

namespace {
void boxBlurLine(uchar* data, int count, int stride, int radius, std::vector<int>& buffer) {
    if (radius <= 0 || count <= 1) return;
    buffer.resize(size_t(count) * 4);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) buffer[size_t(i) * 4 + size_t(c)] = data[i * stride + c];
    const int window = 2 * radius + 1;
    for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += buffer[size_t(std::clamp(k, 0, count - 1)) * 4 + size_t(c)];
        for (int i = 0; i < count; ++i) {
            data[i * stride + c] = uchar(sum / window);
            int out = std::clamp(i - radius, 0, count - 1), in = std::clamp(i + radius + 1, 0, count - 1);
            sum += buffer[size_t(in) * 4 + size_t(c)] - buffer[size_t(out) * 4 + size_t(c)];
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
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxBlurLine(image.scanLine(y), w, 4, box, buffer);
        for (int x = 0; x < w; ++x) boxBlurLine(image.bits() + x * 4, h, int(image.bytesPerLine()), box, buffer);
    }
}

}  // namespace lumigra::platform
