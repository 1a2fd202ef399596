// Guide overlays: black lines on transparency, tiled over the paper (their image
// descriptors in guides/*.xml give the tile size).
#include "resources/generator/Generators.h"
#include "resources/generator/PngWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace lumigra::generator {

namespace {
double distanceToMultiple(double v, double spacing) {
    const double m = std::fmod(std::fmod(v, spacing) + spacing, spacing);
    return std::min(m, spacing - m);
}

// Adds a family of lines: `distance` is the pixel distance to its nearest line.
void addLines(Raster& guide, float alpha, double halfWidth, const std::function<double(double, double)>& distance) {
    for (int y = 0; y < guide.height; ++y)
        for (int x = 0; x < guide.width; ++x) {
            const double d = distance(x + 0.5, y + 0.5);
            const float cover = alpha * std::clamp(static_cast<float>(halfWidth + 0.5 - d), 0.0f, 1.0f);
            guide.at(x, y, 1) = std::max(guide.at(x, y, 1), cover);
        }
}

Raster blank(int size) { return Raster(size, size, 2, 0.0f); }

// Slanted lines leaning right, whose direction (run, rise) in whole pixels keeps them tiling: the lines
// rise·x + run·y = k·spacing repeat over the tile when `spacing` divides size·gcd terms.
double slantDistance(double x, double y, int run, int rise, double spacing) {
    const double norm = std::hypot(run, rise);
    return distanceToMultiple(rise * x + run * y, spacing) / norm;
}
}  // namespace

void generateGuides(const std::filesystem::path& root) {
    constexpr int size = 256;

    Raster squares = blank(128);
    addLines(squares, 0.55f, 0.5, [](double x, double y) { return std::min(distanceToMultiple(x, 32), distanceToMultiple(y, 32)); });
    writePng(root / "guides/squares.png", squares);

    Raster fourLines = blank(128);
    addLines(fourLines, 0.25f, 0.4, [](double, double y) { return distanceToMultiple(y, 8); });
    addLines(fourLines, 0.6f, 0.5, [](double x, double y) { return std::min(distanceToMultiple(x, 32), distanceToMultiple(y, 32)); });
    writePng(root / "guides/squares.4lines.png", fourLines);

    // Slant guides for handwriting: ruled lines with slanted strokes at 45 or 55 degrees.
    Raster slant45 = blank(size);
    addLines(slant45, 0.55f, 0.5, [](double, double y) { return distanceToMultiple(y, 64); });
    addLines(slant45, 0.3f, 0.45, [](double x, double y) { return slantDistance(x, y, 1, 1, 32); });
    writePng(root / "guides/45.png", slant45);

    Raster slant55 = blank(size);
    addLines(slant55, 0.55f, 0.5, [](double, double y) { return distanceToMultiple(y, 64); });
    addLines(slant55, 0.3f, 0.45, [](double x, double y) { return slantDistance(x, y, 7, 10, 256); });
    writePng(root / "guides/55.png", slant55);

    // Calligraphy ruling: ascender, waist and descender lines faint, the baseline firm.
    Raster calligraphic = blank(size);
    addLines(calligraphic, 0.25f, 0.4, [](double, double y) { return std::abs(std::fmod(y, 256.0) - 40); });
    addLines(calligraphic, 0.45f, 0.45, [](double, double y) { return std::abs(std::fmod(y, 256.0) - 100); });
    addLines(calligraphic, 0.75f, 0.6, [](double, double y) { return std::abs(std::fmod(y, 256.0) - 160); });
    addLines(calligraphic, 0.25f, 0.4, [](double, double y) { return std::abs(std::fmod(y, 256.0) - 220); });
    writePng(root / "guides/calligraphic.png", calligraphic);
}

}  // namespace lumigra::generator
