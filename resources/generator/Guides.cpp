// Guide overlays: black lines on transparency, tiled over the paper (their image
// descriptors in guides/*.xml give the tile size). Each pattern is also written as the
// preview the guides panel tints, "assets/guides/guides.<type>.png": the same lines,
// crisp on whole pixels and strong enough to read on a panel row, the faint ones still
// lighter than the firm ones.
#include "resources/generator/Generators.h"
#include "resources/generator/PngWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace lumigra::generator {

namespace {
double distanceToMultiple(double v, double spacing) {
    const double m = std::fmod(std::fmod(v, spacing) + spacing, spacing);
    return std::min(m, spacing - m);
}

// One family of lines: `distance` is the pixel distance to its nearest line.
struct Lines {
    float alpha;
    double halfWidth;
    std::function<double(double, double)> distance;
};

// The overlay samples pixel centres, so a line on a pixel edge shares itself between two
// pixels, as the engine's filtering would; the preview samples pixel corners, putting
// each line on one whole pixel, and lifts every family toward full strength.
Raster draw(int size, const std::vector<Lines>& families, bool preview) {
    Raster guide(size, size, 2, 0.0f);
    float firmest = 0;
    for (const Lines& lines : families) firmest = std::max(firmest, lines.alpha);
    const double offset = preview ? 0.0 : 0.5;
    for (const Lines& lines : families) {
        const float alpha = preview ? 0.55f + 0.45f * lines.alpha / firmest : lines.alpha;
        for (int y = 0; y < guide.height; ++y)
            for (int x = 0; x < guide.width; ++x) {
                const double d = lines.distance(x + offset, y + offset);
                const float cover = alpha * std::clamp(static_cast<float>(lines.halfWidth + 0.5 - d), 0.0f, 1.0f);
                guide.at(x, y, 1) = std::max(guide.at(x, y, 1), cover);
            }
    }
    return guide;
}

void write(const std::filesystem::path& root, const std::string& type, int size, const std::vector<Lines>& families) {
    writePng(root / "guides" / (type + ".png"), draw(size, families, false));
    writePng(root / "assets/guides" / ("guides." + type + ".png"), draw(size, families, true));
}

// Slanted lines leaning right, whose direction (run, rise) in whole pixels keeps them tiling: the lines
// rise·x + run·y = k·spacing repeat over the tile when `spacing` divides size·gcd terms.
double slantDistance(double x, double y, int run, int rise, double spacing) {
    const double norm = std::hypot(run, rise);
    return distanceToMultiple(rise * x + run * y, spacing) / norm;
}
}  // namespace

void generateGuides(const std::filesystem::path& root) {
    constexpr int size = 256;
    const auto squareGrid = [](double x, double y) { return std::min(distanceToMultiple(x, 32), distanceToMultiple(y, 32)); };

    write(root, "squares", 128, {{0.55f, 0.5, squareGrid}});
    write(root, "squares.4lines", 128,
          {{0.25f, 0.4, [](double, double y) { return distanceToMultiple(y, 8); }}, {0.6f, 0.5, squareGrid}});

    // Slant guides for handwriting: ruled lines with slanted strokes at 45 or 55 degrees.
    const auto ruled = [](double, double y) { return distanceToMultiple(y, 64); };
    write(root, "45", size, {{0.55f, 0.5, ruled}, {0.3f, 0.45, [](double x, double y) { return slantDistance(x, y, 1, 1, 32); }}});
    write(root, "55", size,
          {{0.55f, 0.5, ruled}, {0.3f, 0.45, [](double x, double y) { return slantDistance(x, y, 7, 10, 256); }}});

    // Calligraphy ruling: ascender, waist and descender lines faint, the baseline firm.
    const auto at = [](double row) {
        return [row](double, double y) { return std::abs(std::fmod(y, 256.0) - row); };
    };
    write(root, "calligraphic", size, {{0.25f, 0.4, at(40)}, {0.45f, 0.45, at(100)}, {0.75f, 0.6, at(160)}, {0.25f, 0.4, at(220)}});
}

}  // namespace lumigra::generator
