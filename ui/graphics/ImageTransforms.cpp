/*
 * Derives new images from existing ones by redrawing them, and judges an image by its average
 * colour. Resizing, rotating, cropping and highlighting draw into an ImageRenderer at the source's
 * scale, so sizes there are in points. patternImageColored works on bitmap pixels instead, because
 * it rewrites them one by one. The dark, light and contrast answers all rest on averageColor,
 * which walks the whole bitmap on each call, and highlightedDrawable uses that answer to choose
 * its blend mode.
 */
#include "ui/graphics/ImageUtils.h"

#include "platform/graphics/GraphicsContext.h"
#include "ui/graphics/ColorUtils.h"
#include "ui/graphics/PixelOps.h"

#include <QPainter>

#include <cmath>

namespace lumigra {

using platform::BlendMode;
using platform::ImageRenderer;

Image ImageUtils::imageResizedTo(const Image& image, Size size) {
    if (image.isNull()) return {};
    // Whole points, with the sign dropped: -10.4 x 20.6 becomes 10 x 21.
    Size points{std::abs(std::round(size.width)), std::abs(std::round(size.height))};
    ImageRenderer renderer(points, image.scale());
    renderer.context().drawImage(image, {0, 0, points.width, points.height});
    return renderer.makeImage();
}

Image ImageUtils::imageRotatedBy(const Image& image, double radians) {
    // Angles under 0.01 radians, about half a degree, return the image untouched, and so does a
    // null image.
    if (image.isNull() || std::abs(radians) < 0.01) return image;
    Size s = image.size();
    double c = std::abs(std::cos(radians)), n = std::abs(std::sin(radians));
    // The box that encloses the turned picture: 100 x 50 gives 50 x 100 at a quarter turn and 106
    // x 106 at 45 degrees. The absolute values above keep it positive in any quadrant.
    Size rotated{std::round(c * s.width + n * s.height), std::round(n * s.width + c * s.height)};
    ImageRenderer renderer(rotated, image.scale());
    auto& context = renderer.context();
    // The origin moves to the centre before the rotation, and the picture is then drawn around it;
    // in the other order it would swing out of the box.
    context.translateBy(rotated.width / 2, rotated.height / 2);
    context.rotateBy(radians);
    // The bitmap as stored: the orientation flag is not applied.
    context.drawBitmap(image, {-s.width / 2, -s.height / 2, s.width, s.height});
    return renderer.makeImage();
}

Image ImageUtils::imageCroppedBy(const Image& image, const Rect& rect) {
    if (image.isNull()) return {};
    Size s = image.size();
    if (rect == Rect(0, 0, s.width, s.height)) return image;
    ImageRenderer renderer(rect.size, image.scale());
    // Draws the whole picture shifted back by the crop's origin and lets the renderer's edges cut
    // it: a crop at (10, 20) draws at (-10, -20).
    renderer.context().drawImage(image, {-rect.origin.x, -rect.origin.y, s.width, s.height});
    return renderer.makeImage();
}

Image ImageUtils::patternImageColored(const Image& image, bool colored) {
    if (image.isNull()) return {};
    double w = image.pixelWidth(), h = image.pixelHeight();
    int outW, outH;
    if (w > h) {
        outW = static_cast<int>(std::min(w, 512.0));
        // The short side follows the proportions: 1024 x 768 becomes 512 x 384. Sides of up to 512
        // are kept, so small pictures are not enlarged.
        outH = static_cast<int>(std::lround(outW * h / w));
    } else {
        outH = static_cast<int>(std::min(h, 512.0));
        outW = static_cast<int>(std::lround(outH * w / h));
    }
    // Very thin pictures can round to 0 on the short side, as 2000 x 1 does, hence the minimum of
    // 1.
    QImage out(std::max(outW, 1), std::max(outH, 1), QImage::Format_RGBA8888_Premultiplied);
    // White under the picture makes its transparent parts come out as grey 255, which ends as
    // opacity 0 below.
    out.fill(colored ? Qt::transparent : Qt::white);
    {
        QPainter painter(&out);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, out.width(), out.height()), image.bitmap());
    }
    if (!colored) {
        // Black whose opacity grows as the picture (over white) darkens.
        for (int y = 0; y < out.height(); ++y) {
            uchar* p = out.scanLine(y);
            for (int x = 0; x < out.width(); ++x, p += 4) {
                // Read before the channels are cleared. A grey of 100 gives alpha 155; zero colour
                // channels are valid premultiplied black at any alpha.
                int grey = pixels::greyLevel(p);
                p[0] = p[1] = p[2] = 0;
                p[3] = static_cast<uchar>(255 - grey);
            }
        }
    }
    return Image(std::move(out), image.scale(), image.orientation());
}

Color ImageUtils::averageColor(const Image& image) {
    QImage bitmap = pixels::premultipliedRGBA(image);
    // An image without pixels counts as white, which also avoids dividing by a count of 0.
    if (bitmap.isNull() || bitmap.width() == 0 || bitmap.height() == 0) return Color::white();
    double sum[4] = {0, 0, 0, 0};
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar* p = bitmap.constScanLine(y);
        for (int x = 0; x < bitmap.width(); ++x, p += 4)
            for (int i = 0; i < 4; ++i) sum[i] += p[i];
    }
    // Widened before multiplying, so large pictures do not overflow int.
    double count = static_cast<double>(bitmap.width()) * bitmap.height();
    double alpha = sum[3] / count;
    // Over opaque white: what the image leaves uncovered stays white.
    auto channel = [&](int i) { return std::round(sum[i] / count + (255 - alpha)) / 255; };
    return Color::rgb(channel(0), channel(1), channel(2), 1);
}

bool ImageUtils::isDark(const Image& image) { return ColorUtils::isDark(averageColor(image)); }

bool ImageUtils::isLight(const Image& image) { return ColorUtils::isLight(averageColor(image)); }

Color ImageUtils::suggestedContrastColor(const Image& image) {
    return ColorUtils::suggestedContrastColor(averageColor(image));
}

Image ImageUtils::highlightedDrawable(const Image& image) {
    if (image.isNull()) return {};
    Size s = image.size();
    ImageRenderer renderer(s, image.scale());
    auto& context = renderer.context();
    context.drawImage(image, {0, 0, s.width, s.height});
    // Either mode pulls towards the middle: screening with 0.5 lifts black to 0.5, and multiplying
    // by 0.5 lowers white to 0.5.
    context.setBlendMode(isDark(image) ? BlendMode::screen : BlendMode::multiply);
    context.setFillColor(Color::grey(0.5));
    context.fillRect({0, 0, s.width, s.height});
    return renderer.makeImage();
}

}  // namespace lumigra
