// The app icon at every size a desktop asks for: a rounded tile in deep violet with a
// warm brush stroke swept across a sheet of paper. Each size is drawn from the same
// distance fields, so small icons stay crisp instead of being scaled down.
#include "resources/generator/Generators.h"
#include "resources/generator/PngWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace lumigra::generator {

namespace {

struct Point {
    double x, y;
};

using Colour = std::array<float, 3>;

float coverage(double distance, double pixel) { return std::clamp(static_cast<float>(0.5 - distance / pixel), 0.0f, 1.0f); }

double roundedBox(Point p, Point centre, double halfW, double halfH, double radius) {
    const double qx = std::abs(p.x - centre.x) - halfW + radius, qy = std::abs(p.y - centre.y) - halfH + radius;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

Point rotated(Point p, Point centre, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), dx = p.x - centre.x, dy = p.y - centre.y;
    return {centre.x + c * dx - s * dy, centre.y + s * dx + c * dy};
}

Point bezier(Point a, Point b, Point c, Point d, double t) {
    const double u = 1 - t;
    return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

// Distance to a brush stroke along a cubic curve whose width swells in the middle and
// tapers at both ends; also returns where along the stroke the nearest point lies.
double stroke(Point p, double& along) {
    constexpr int kSteps = 96;
    const Point a{0.20, 0.70}, b{0.34, 0.30}, c{0.60, 0.86}, d{0.80, 0.32};
    double best = 1e9;
    Point previous = a;
    for (int i = 1; i <= kSteps; ++i) {
        const double t1 = double(i) / kSteps, t0 = double(i - 1) / kSteps;
        const Point next = bezier(a, b, c, d, t1);
        const double vx = next.x - previous.x, vy = next.y - previous.y;
        const double s = std::clamp(((p.x - previous.x) * vx + (p.y - previous.y) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
        const double t = t0 + (t1 - t0) * s;
        const double radius = 0.012 + 0.055 * std::pow(std::sin(M_PI * t), 0.8);
        const double distance = std::hypot(p.x - previous.x - vx * s, p.y - previous.y - vy * s) - radius;
        if (distance < best) {
            best = distance;
            along = t;
        }
        previous = next;
    }
    return best;
}

void over(Raster& icon, int x, int y, const Colour& colour, float alpha) {
    const float a0 = icon.at(x, y, 3);
    const float a = alpha + a0 * (1 - alpha);
    if (a <= 0) return;
    for (int c = 0; c < 3; ++c) icon.at(x, y, c) = (colour[c] * alpha + icon.at(x, y, c) * a0 * (1 - alpha)) / a;
    icon.at(x, y, 3) = a;
}

Colour mix(const Colour& a, const Colour& b, float t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

Raster appIcon(int size) {
    Raster icon(size, size, 4);
    const double pixel = 1.0 / size;
    const Colour tileTop{0.33f, 0.22f, 0.62f}, tileBottom{0.17f, 0.11f, 0.38f};
    const Colour paper{0.98f, 0.96f, 0.91f}, shadow{0.05f, 0.03f, 0.12f};
    const Colour strokeStart{1.00f, 0.72f, 0.28f}, strokeEnd{0.93f, 0.30f, 0.36f};
    const Point centre{0.5, 0.5};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Point p{(x + 0.5) * pixel, (y + 0.5) * pixel};
            // The tile, with a gentle top-to-bottom light.
            over(icon, x, y, mix(tileTop, tileBottom, float(p.y)),
                 coverage(roundedBox(p, centre, 0.46, 0.46, 0.11), pixel));
            // The sheet of paper, turned a little, over its soft shadow.
            const Point sheet = rotated(p, centre, -0.10);
            over(icon, x, y, shadow, 0.35f * coverage(roundedBox(sheet, {0.51, 0.53}, 0.30, 0.30, 0.03) - 0.01, 3 * pixel));
            over(icon, x, y, paper, coverage(roundedBox(sheet, centre, 0.30, 0.30, 0.025), pixel));
            // The stroke, warm at its start and deeper at its end.
            double along = 0;
            const double d = stroke(p, along);
            over(icon, x, y, mix(strokeStart, strokeEnd, float(along)), coverage(d, pixel));
        }
    return icon;
}

}  // namespace

void generateAppIcons(const std::filesystem::path& root) {
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        writePng(root / "icons" / ("lumigra-" + std::to_string(size) + ".png"), appIcon(size));
}

}  // namespace lumigra::generator
