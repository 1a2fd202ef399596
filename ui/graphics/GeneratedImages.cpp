/*
 * Builds images by handing pixels::generate a pixel size, a scale, an orientation and a closure
 * that writes premultiplied RGBA bytes. The closures capture their inputs by value, because they
 * may run after the calling method has returned. Gradients and dots are sized in points and turned
 * into pixels at the main screen's scale, while masked, recoloured and pattern images take scale
 * and orientation from their source. The pattern methods share patternGeometry, so the size
 * announced for a tile and the size drawn come from the same sums.
 */
#include "ui/graphics/ImageUtils.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageFilters.h"
#include "ui/graphics/PixelOps.h"

#include <QPainter>

#include <cstring>

#include <algorithm>
#include <cmath>

namespace lumigra {

using platform::Gradient;
using platform::GraphicsContext;
using platform::ImageOrientation;

namespace {

// Channels stay unrounded so that rounding waits until a byte is written: at alpha 128, red 100 is
// kept as about 50.2.
struct Premultiplied {
    double r, g, b, a;  // 0-255
};

Premultiplied premultiplied(const Color& c) {
    double a = Color::channelByte(c.alpha());
    return {Color::channelByte(c.red()) * a / 255, Color::channelByte(c.green()) * a / 255,
            Color::channelByte(c.blue()) * a / 255, a};
}

// Source over with a coverage: out = S x k + D x (1 - Sa x k).
void blendOver(uchar* d, const Premultiplied& s, double k) {
    // With s.a 255 and k 0.25, keep is 0.75, so a d of 200 under an s.r of 100 becomes 25 + 150 =
    // 175. Colour channels never exceed s.a and k lies within 0 to 1, so the sums cannot pass 255
    // and the casts do not wrap.
    double keep = 1 - s.a / 255 * k;
    d[0] = static_cast<uchar>(std::lround(s.r * k + d[0] * keep));
    d[1] = static_cast<uchar>(std::lround(s.g * k + d[1] * keep));
    d[2] = static_cast<uchar>(std::lround(s.b * k + d[2] * keep));
    d[3] = static_cast<uchar>(std::lround(s.a * k + d[3] * keep));
}

// Overwrites the pixel whatever it held, which gives a following blendOver a known base.
void fill(uchar* d, const Premultiplied& s) {
    d[0] = static_cast<uchar>(std::lround(s.r));
    d[1] = static_cast<uchar>(std::lround(s.g));
    d[2] = static_cast<uchar>(std::lround(s.b));
    d[3] = static_cast<uchar>(std::lround(s.a));
}

int screenPixels(double points) { return platform::pixelsFor(points, platform::mainScreenScale()); }

}  // namespace

Image ImageUtils::imageWithLinearGradient(Size size, const Color& color0, const Color& color1) {
    int w = screenPixels(size.width), h = screenPixels(size.height);
    return pixels::generate(w, h, platform::mainScreenScale(), ImageOrientation::up, [=](QImage& bitmap) {
        GraphicsContext context(bitmap);
        // Both end points have y 0, so the colour changes with x alone.
        context.drawLinearGradient(Gradient::between(color0, color1), {0, 0}, {static_cast<double>(w), 0});
    });
}

Image ImageUtils::imageWithRadialGradient(Size size, const Color& color0, const Color& color1) {
    int w = screenPixels(size.width), h = screenPixels(size.height);
    return pixels::generate(w, h, platform::mainScreenScale(), ImageOrientation::up, [=](QImage& bitmap) {
        GraphicsContext context(bitmap);
        // The radius is half the shorter side: 200 x 100 pixels give 50. The colours go in the
        // reverse order of the linear gradient.
        context.drawRadialGradient(Gradient::between(color1, color0), {w / 2.0, h / 2.0}, std::min(w, h) / 2.0);
    });
}

Image ImageUtils::imageWithDots(Size size, const Color& color0, const Color& color1) {
    int w = screenPixels(size.width), h = screenPixels(size.height);
    return pixels::generate(w, h, platform::mainScreenScale(), ImageOrientation::up, [=](QImage& bitmap) {
        // A black-to-white ramp across, screened into dots ten cells across; color0 shows
        // where the screen is white, color1 in the dots.
        QImage ramp(w, h, QImage::Format_RGBA8888_Premultiplied);
        {
            // The inner block ends the context before dotScreen reads the ramp.
            GraphicsContext context(ramp);
            context.drawLinearGradient(Gradient::between(Color::black(), Color::white()), {0, 0}, {static_cast<double>(w), 0});
        }
        // A cell is a tenth of the width, so the dots grow with the image: 300 pixels across give
        // cells of 30.
        QImage mask = platform::dotScreen(ramp, {w / 2.0, 0}, 0, w / 10.0, 0.95);
        QImage front(w, h, QImage::Format_RGBA8888_Premultiplied), back(w, h, QImage::Format_RGBA8888_Premultiplied);
        front.fill(color0.toQColor());
        back.fill(color1.toQColor());
        QImage dots = platform::blendWithMask(front, back, mask);
        // Copied row by row, w x 4 bytes at a time, so the two images may have different strides.
        for (int y = 0; y < h; ++y) std::memcpy(bitmap.scanLine(y), dots.constScanLine(y), static_cast<size_t>(w) * 4);
    });
}

Image ImageUtils::imageWithMaskedColor(const Image& image, const Color& color, const Color& background, bool inverted) {
    if (image.isNull()) return {};
    int w = image.pixelWidth(), h = image.pixelHeight();
    return pixels::generate(w, h, image.scale(), image.orientation(), [=](QImage& bitmap) {
        QImage source = pixels::premultipliedRGBA(image);
        Premultiplied c = premultiplied(color), b = premultiplied(background);
        for (int y = 0; y < h; ++y) {
            const uchar* s = source.constScanLine(y);
            uchar* d = bitmap.scanLine(y);
            for (int x = 0; x < w; ++x, s += 4, d += 4) {
                // The image's grey level over black is the mask.
                double m = pixels::greyLevel(s) / 255.0;
                if (!inverted) {
                    // The background is laid down whole and the colour goes over it by m. With
                    // both opaque, m 0 leaves the background and m 1 leaves the colour.
                    fill(d, b);
                    blendOver(d, c, m);
                } else {
                    fill(d, c);
                    // All four channels fade together, which keeps the pixel premultiplied: an
                    // alpha of 255 at m 0.25 becomes 191. The background then comes in by m, so a
                    // clear one leaves just the faded colour.
                    for (int i = 0; i < 4; ++i) d[i] = static_cast<uchar>(std::lround(d[i] * (1 - m)));
                    blendOver(d, b, m);
                }
            }
        }
    });
}

Image ImageUtils::imageWithMaskedColor(const Image& image, const Color& color, bool inverted) {
    // With a clear background the mask ends up in the alpha: an opaque colour gets the grey level
    // as its opacity, or 255 minus it when inverted.
    return imageWithMaskedColor(image, color, Color::clear(), inverted);
}

// Compares and replaces red, green and blue; the alpha of from and to is not looked at, and a
// changed pixel keeps its own alpha.
Image ImageUtils::imageByReplacingColor(const Image& image, const Color& from, const Color& to) {
    if (image.isNull()) return {};
    int w = image.pixelWidth(), h = image.pixelHeight();
    return pixels::generate(w, h, image.scale(), image.orientation(), [=](QImage& bitmap) {
        QImage source = pixels::premultipliedRGBA(image);
        // The copy comes first, so the early return below for equal colours still delivers a
        // complete image.
        for (int y = 0; y < h; ++y) std::memcpy(bitmap.scanLine(y), source.constScanLine(y), static_cast<size_t>(w) * 4);
        int f[3] = {Color::channelByte(from.red()), Color::channelByte(from.green()), Color::channelByte(from.blue())};
        int t[3] = {Color::channelByte(to.red()), Color::channelByte(to.green()), Color::channelByte(to.blue())};
        if (std::equal(f, f + 3, t)) return;
        for (int y = 0; y < h; ++y) {
            uchar* p = bitmap.scanLine(y);
            for (int x = 0; x < w; ++x, p += 4) {
                int a = p[3];
                // A fully transparent pixel has no colour to recover, and the division by k below
                // would be by zero.
                if (a == 0) continue;
                if (a == 255) {
                    if (p[0] == f[0] && p[1] == f[1] && p[2] == f[2])
                        for (int i = 0; i < 3; ++i) p[i] = static_cast<uchar>(t[i]);
                    continue;
                }
                // Stored channels are divided by the alpha before comparing and multiplied again
                // after. At alpha 128 a stored 100 stands for 199, so it matches a from channel of
                // 199, and a to channel of 50 is written as 25.
                double k = a / 255.0;
                bool same = true;
                for (int i = 0; i < 3; ++i) same = same && std::lround(p[i] / k) == f[i];
                if (same)
                    for (int i = 0; i < 3; ++i) p[i] = static_cast<uchar>(std::lround(t[i] * k));
            }
        }
    });
}

namespace {

// Sizes in source pixels: tw x th is the area to cover with repeats, ox and oy place one repeat in
// it, and margin is what the blended seams take off each dimension.
struct PatternGeometry {
    float s;
    int tw, th, ox, oy, margin;
};

PatternGeometry patternGeometry(int w, int h, float scale, float horizontalShift, float verticalShift, float blur) {
    PatternGeometry g;
    // A larger scale gives a smaller area: a width of 100 becomes 50 at scale 2 and 200 at 0.5,
    // the two limits.
    g.s = std::clamp(scale, 0.5f, 2.0f);
    g.tw = static_cast<int>(std::lround(w / g.s));
    g.th = static_cast<int>(std::lround(h / g.s));
    // Shift 0 centres a repeat, and 1 and -1 push it to either end. For w 100 and tw 200 the
    // offsets are 50, 0 and 100.
    g.ox = static_cast<int>(std::lround((1 - std::clamp(horizontalShift, -1.0f, 1.0f)) * (g.tw - w) / 2));
    g.oy = static_cast<int>(std::lround((1 - std::clamp(verticalShift, -1.0f, 1.0f)) * (g.th - h) / 2));
    g.margin = static_cast<int>(std::lround(std::clamp(blur, 0.0f, 1.0f) * std::min(g.tw, g.th) * 0.25f));
    // The margin is split into two equal halves later, so it must be even: blur 0.5 on a 200 x 200
    // area gives 25, made 26.
    if (g.margin % 2) g.margin += 1;
    return g;
}

// The first place of the repeat: moved back by whole steps until below 1.
int repeatStart(int offset, int step) {
    // The step check also keeps the loop below from running forever. An offset of 250 with step
    // 100 goes to 150, 50 and then -50, so the repeats begin at or before the edge and leave no
    // gap there.
    if (offset == 0 || step <= 0) return 0;
    int start = offset - step;
    while (start >= 1) start -= step;
    return start;
}

void blendWeighted(uchar* d, const uchar* s, double k) {
    if (s[3] == 0) return;
    // Here k scales the source's alpha too. The upper clamp of 255.5 followed by floor gives at
    // most 255, so the cast cannot wrap.
    double keep = 1 - s[3] * k / 255;
    for (int i = 0; i < 4; ++i) d[i] = static_cast<uchar>(std::floor(std::clamp(d[i] * keep + s[i] * k, 0.0, 255.5)));
}

}  // namespace

// The shifts move the repeats without changing the size, so zeros do here. A 100 x 100 image at
// scale 0.5 and blur 1 has an area of 200, a margin of 50 and a result of 150 x 150.
Size ImageUtils::patternSizeForImageOfSize(Size pixelSize, float scale, float blur) {
    auto g = patternGeometry(static_cast<int>(pixelSize.width), static_cast<int>(pixelSize.height), scale, 0, 0, blur);
    return {static_cast<double>(g.tw - g.margin), static_cast<double>(g.th - g.margin)};
}

Size ImageUtils::patternSizeWithScale(const Image& image, float scale, float blur) {
    return patternSizeForImageOfSize({static_cast<double>(image.pixelWidth()), static_cast<double>(image.pixelHeight())},
                                     scale, blur);
}

Image ImageUtils::patternImageWithScale(const Image& image, float scale, float horizontalShift, float verticalShift,
                                        float blur) {
    if (image.isNull()) return {};
    int w = image.pixelWidth(), h = image.pixelHeight();
    PatternGeometry g = patternGeometry(w, h, scale, horizontalShift, verticalShift, blur);
    // At scale 1 the area equals the image and both offsets are 0 whatever the shifts, so without
    // blur the image itself is returned.
    if (std::abs(g.s - 1) < 0.00001f && g.ox == 0 && g.oy == 0 && g.margin == 0) return image;
    int outW = g.tw - g.margin, outH = g.th - g.margin;
    // Tiny areas can be used up by the margin: 2 x 2 at blur 1 gets a margin of 2 and yields a
    // null image.
    if (outW <= 0 || outH <= 0) return {};
    return pixels::generate(outW, outH, image.scale(), image.orientation(), [=](QImage& out) {
        // Seams need pixels from beyond the output's edges, so with a margin the repeats go into a
        // larger canvas first; without one they are drawn straight into out.
        QImage work = g.margin > 0 ? QImage(g.tw, g.th, QImage::Format_RGBA8888_Premultiplied) : QImage();
        if (!work.isNull()) work.fill(Qt::transparent);
        QImage& target = g.margin > 0 ? work : out;
        {
            QPainter painter(&target);
            const QImage& bitmap = image.bitmap();
            int startX = repeatStart(g.ox, w), startY = repeatStart(g.oy, h);
            // Positions count from the bottom-left corner, as bitmap contexts place them.
            for (int y = startY; y < g.th; y += h)
                for (int x = startX; x < g.tw; x += w) painter.drawImage(QRect(x, g.th - y - h, w, h), bitmap);
        }
        if (g.margin == 0) return;
        int c = g.margin / 2;
        for (int r = 0; r < outH; ++r)
            std::memcpy(out.scanLine(r), work.constScanLine(c + r) + 4 * c, static_cast<size_t>(outW) * 4);
        // Makes top and bottom meet when tiled. The tail rows follow the output's bottom edge in
        // work and are mixed into its top; the head rows precede its top edge and are mixed into
        // its bottom. For c 4 the tail weights are 1, 0.5625, 0.25 and 0.0625, the head weights 0,
        // 0.0625, 0.25 and 0.5625.
        for (int i = 0; i < c; ++i) {
            double f = static_cast<double>(i) / c;
            const uchar* tail = work.constScanLine(g.th - c + i) + 4 * c;
            const uchar* head = work.constScanLine(i) + 4 * c;
            uchar* first = out.scanLine(i);
            uchar* last = out.scanLine(outH - c + i);
            for (int x = 0; x < outW; ++x) {
                blendWeighted(first + 4 * x, tail + 4 * x, (1 - f) * (1 - f));
                blendWeighted(last + 4 * x, head + 4 * x, f * f);
            }
        }
        // The same for left and right, run after the vertical pass so that corners receive both
        // blends. The strips come from work, which the first pass left unchanged.
        for (int r = 0; r < outH; ++r) {
            const uchar* source = work.constScanLine(c + r);
            uchar* row = out.scanLine(r);
            for (int j = 0; j < c; ++j) {
                double f = static_cast<double>(j) / c;
                blendWeighted(row + 4 * j, source + 4 * (g.tw - c + j), (1 - f) * (1 - f));
                blendWeighted(row + 4 * (outW - c + j), source + 4 * j, f * f);
            }
        }
    });
}

}  // namespace lumigra
