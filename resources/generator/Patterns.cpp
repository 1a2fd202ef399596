// Fill patterns and shapes: tiling grey textures (the grey level is how much paint the
// fill lays: white is paint) and one coloured RGBA texture for the "Patterns" list, and
// grey shape masks (white is the shape) for the "Shapes" list. Every pattern tiles: its
// motif is periodic in the texture's size.
#include "resources/generator/Generators.h"
#include "resources/generator/Noise.h"
#include "resources/generator/PngWriter.h"
#include "resources/generator/Random.h"

#include <algorithm>
#include <cmath>

namespace lumigra::generator {

namespace {
constexpr int kPatternSize = 256;
constexpr double kPi = 3.14159265358979323846;

// Coverage of a soft-edged disc at distance d from its centre, radius r.
float disc(double d, double r) { return smoothstep(float(r + 0.75), float(r - 0.75), float(d)); }

Raster stripes() {
    // Diagonal lines, eight periods across (so they wrap).
    return makeGrey(kPatternSize, [](double x, double y) {
        const double t = std::fmod((x + y) / kPatternSize * 8.0, 1.0);
        return smoothstep(0.28f, 0.34f, float(std::fabs(t - 0.5)));
    });
}

Raster dotGrid() {
    const double cell = kPatternSize / 8.0;
    return makeGrey(kPatternSize, [cell](double x, double y) {
        const double cx = (std::floor(x / cell) + 0.5) * cell, cy = (std::floor(y / cell) + 0.5) * cell;
        return disc(std::hypot(x - cx, y - cy), cell * 0.3);
    });
}

Raster bricks() {
    const double w = kPatternSize / 4.0, h = kPatternSize / 8.0;
    return makeGrey(kPatternSize, [w, h](double x, double y) {
        const int row = int(std::floor(y / h));
        const double shifted = x + (row % 2 ? w / 2 : 0);
        const double u = std::fmod(shifted, w), v = std::fmod(y, h);
        const double mortar = std::min({u, w - u, v, h - v});
        return 1.0f - smoothstep(2.5f, 1.0f, float(mortar));
    });
}

Raster canvasWeave() {
    // Over-and-under threads: two sine weaves, crossing.
    return makeGrey(kPatternSize, [](double x, double y) {
        const double f = 2 * kPi * 16 / kPatternSize;
        const double warp = 0.5 + 0.5 * std::sin(x * f) * std::cos(y * f / 2);
        const double weft = 0.5 + 0.5 * std::sin(y * f) * std::cos(x * f / 2);
        return float(0.35 + 0.65 * std::max(warp, weft));
    });
}

Raster clouds() {
    Raster noise = perlinHeight(kPatternSize, 0x7a11, 4, 4);
    for (auto& v : noise.values) v = contrast(v, 1.6f);
    return noise;
}

Raster confetti() {
    // Coloured dots on clear (RGBA, straight alpha): the coloured pattern.
    Raster out(kPatternSize, kPatternSize, 4, 0.0f);
    Random random(0xc0f);
    const float palette[5][3] = {{0.93f, 0.33f, 0.31f}, {0.98f, 0.76f, 0.22f}, {0.27f, 0.62f, 0.86f},
                                 {0.36f, 0.74f, 0.42f}, {0.64f, 0.42f, 0.82f}};
    for (int i = 0; i < 90; ++i) {
        const double cx = random.uniform() * kPatternSize, cy = random.uniform() * kPatternSize;
        const double r = 4 + random.uniform() * 8;
        const float* colour = palette[i % 5];
        for (int y = int(cy - r - 2); y <= int(cy + r + 2); ++y)
            for (int x = int(cx - r - 2); x <= int(cx + r + 2); ++x) {
                const float a = disc(std::hypot(x + 0.5 - cx, y + 0.5 - cy), r);
                if (a <= 0) continue;
                const int px = (x % kPatternSize + kPatternSize) % kPatternSize;
                const int py = (y % kPatternSize + kPatternSize) % kPatternSize;
                for (int c = 0; c < 3; ++c) out.at(px, py, c) = mixValue(out.at(px, py, c), colour[c], a);
                out.at(px, py, 3) = std::max(out.at(px, py, 3), a);
            }
    }
    return out;
}

// A shape mask: 1 inside, 0 outside, from an inside test on [-1, 1]², 4 × 4 samples a pixel.
Raster shape(const std::function<bool(double, double)>& inside) {
    constexpr int size = 256, samples = 4;
    Raster out(size, size, 1, 0.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double u = (x + (sx + 0.5) / samples) / size * 2 - 1;
                    const double v = (y + (sy + 0.5) / samples) / size * 2 - 1;
                    hits += inside(u, v) ? 1 : 0;
                }
            out.at(x, y) = float(hits) / (samples * samples);
        }
    return out;
}

bool inFlower(double u, double v) {
    const double angle = std::atan2(v, u), radius = std::hypot(u, v);
    const double k = std::fmod(angle + kPi / 2 + 4 * kPi, 2 * kPi / 5) / (2 * kPi / 5);
    const double edge = 0.42 + 0.5 * std::fabs(k - 0.5) * 2 * 0.95;
    return radius < edge * 0.95;
}
}  // namespace

void generatePatterns(const std::filesystem::path& root) {
    writePng(root / "assets/patterns/Stripes.png", stripes());
    writePng(root / "assets/patterns/Dots.png", dotGrid());
    writePng(root / "assets/patterns/Bricks.png", bricks());
    writePng(root / "assets/patterns/Canvas.png", canvasWeave());
    writePng(root / "assets/patterns/Clouds.png", clouds());
    writePng(root / "assets/patterns/Confetti.png", confetti());

    writePng(root / "assets/shapes/circle.png", shape([](double u, double v) { return u * u + v * v < 0.9; }));
    writePng(root / "assets/shapes/square.png", shape([](double u, double v) { return std::fabs(u) < 0.85 && std::fabs(v) < 0.85; }));
    writePng(root / "assets/shapes/flower.png", shape(inFlower));
    writePng(root / "assets/shapes/heart.png", shape([](double u, double v) {
        const double x = u * 1.15, y = -v * 1.15 + 0.25;
        const double a = x * x + y * y - 0.6;
        return a * a * a - x * x * y * y * y < 0;
    }));
}

}  // namespace lumigra::generator
