// Cursor icons of the zoom and hand modes: dark outlines over a white fill, so they read on
// light and dark paint alike. Shapes are signed distance fields, anti-aliased over a pixel.
#include "resources/generator/Generators.h"
#include "resources/generator/PngWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace lumigra::generator {

namespace {
constexpr int kCursorSize = 64;

struct Point {
    double x, y;
};

double circle(Point p, Point c, double r) { return std::hypot(p.x - c.x, p.y - c.y) - r; }

double capsule(Point p, Point a, Point b, double r) {
    const double px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    const double t = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0, 1.0);
    return std::hypot(px - bx * t, py - by * t) - r;
}

double roundedBox(Point p, Point centre, double halfW, double halfH, double radius) {
    const double qx = std::abs(p.x - centre.x) - halfW + radius, qy = std::abs(p.y - centre.y) - halfH + radius;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

float coverage(double distance) { return std::clamp(static_cast<float>(0.5 - distance), 0.0f, 1.0f); }

// Paints a shape given by its distance field: white inside, a dark outline of `line` pixels
// around its edge (and a thin white halo outside it for contrast on dark paint).
void paintShape(Raster& icon, const std::function<double(Point)>& shape, double line, float fillAlpha) {
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            const double d = shape({x + 0.5, y + 0.5});
            const float halo = coverage(d - line / 2 - 1.0) * 0.8f;
            const float ink = coverage(std::abs(d) - line / 2);
            const float fill = coverage(d) * fillAlpha;
            // Composite over what is there: halo (white), fill (white), then the outline (dark).
            auto over = [&](float value, float alpha) {
                const float a0 = icon.at(x, y, 3);
                const float a = alpha + a0 * (1 - alpha);
                if (a <= 0) return;
                for (int c = 0; c < 3; ++c) icon.at(x, y, c) = (value * alpha + icon.at(x, y, c) * a0 * (1 - alpha)) / a;
                icon.at(x, y, 3) = a;
            };
            over(1.0f, halo);
            over(1.0f, fill);
            over(0.12f, ink);
        }
}

Raster magnifier(bool plus) {
    Raster icon(kCursorSize, kCursorSize, 4);
    const Point lens{26, 26};
    paintShape(icon, [&](Point p) { return capsule(p, {39, 39}, {56, 56}, 4.5); }, 2.5, 1.0f);
    paintShape(icon, [&](Point p) { return circle(p, lens, 17); }, 4.0, 0.55f);
    paintShape(icon, [&](Point p) {
        const double bar = capsule(p, {18, 26}, {34, 26}, 1.6);
        return plus ? std::min(bar, capsule(p, {26, 18}, {26, 34}, 1.6)) : bar;
    }, 1.5, 1.0f);
    return icon;
}

Raster raisedHand() {
    Raster icon(kCursorSize, kCursorSize, 4);
    auto hand = [](Point p) {
        double d = roundedBox(p, {33, 42}, 13, 12, 7);                    // palm
        d = std::min(d, capsule(p, {23, 34}, {23, 13}, 3.6));               // index
        d = std::min(d, capsule(p, {30.5, 32}, {30.5, 8}, 3.8));            // middle
        d = std::min(d, capsule(p, {38, 33}, {38, 11}, 3.6));               // ring
        d = std::min(d, capsule(p, {45, 37}, {45.5, 18}, 3.2));             // little finger
        d = std::min(d, capsule(p, {22, 46}, {11, 33}, 4.0));               // thumb
        return d;
    };
    paintShape(icon, hand, 2.5, 1.0f);
    // Creases between the fingers, drawn as short dark strokes over the fill.
    paintShape(icon, [](Point p) {
        double d = capsule(p, {26.8, 30}, {26.8, 20}, 0.1);
        d = std::min(d, capsule(p, {34.3, 30}, {34.3, 19}, 0.1));
        return std::min(d, capsule(p, {41.6, 31}, {41.6, 22}, 0.1));
    }, 1.2, 0.0f);
    return icon;
}
}  // namespace

void generateCursors(const std::filesystem::path& root) {
    writePng(root / "cursors/plus.magnifyingglass.png", magnifier(true));
    writePng(root / "cursors/minus.magnifyingglass.png", magnifier(false));
    writePng(root / "cursors/hand.raised.png", raisedHand());
}

}  // namespace lumigra::generator
