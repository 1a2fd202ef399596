// Paper textures: a colour image per paper grain the app offers (the paper layer tiles it)
// and, where brushes can take their texture from the paper, a ".grey" height map of the same
// surface (white is a peak of the paper that dry media catch first).
#include "resources/generator/Generators.h"
#include "resources/generator/Noise.h"
#include "resources/generator/PngWriter.h"
#include "resources/generator/Random.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace lumigra::generator {

namespace {
constexpr int kPaperSize = 512;
constexpr double kPi = 3.141592653589793;

struct Colour {
    float r, g, b;
};

// Lights the height map: peaks keep the paper colour, pits darken by up to `depth`.
Raster shade(const Raster& height, Colour paper, float depth) {
    Raster rgb(height.width, height.height, 3);
    for (int y = 0; y < height.height; ++y)
        for (int x = 0; x < height.width; ++x) {
            // A little light from the top left, taken from the slope, gives the relief.
            const float slope = height.wrapped(x - 1, y - 1) - height.wrapped(x + 1, y + 1);
            const float light = std::clamp(1.0f - depth * (1.0f - height.at(x, y)) + 0.35f * depth * slope, 0.0f, 1.0f);
            rgb.at(x, y, 0) = paper.r * light;
            rgb.at(x, y, 1) = paper.g * light;
            rgb.at(x, y, 2) = paper.b * light;
        }
    return rgb;
}

// Thin bright ridges running along x (or y when `across`): fibres in the pulp.
Raster fibres(int size, std::uint64_t seed, bool across) {
    Raster out = makeGrey(size, [&](double x, double y) {
        const double n = across ? stretchedNoise(seed, y, x, size, 6, 3, 8) : stretchedNoise(seed, x, y, size, 6, 3, 8);
        return static_cast<float>(std::pow(std::max(0.0, 1.0 - std::abs(n) * 3.0), 6.0));
    });
    return out;
}

Raster blend(const Raster& a, const Raster& b, float weightB) {
    Raster out = a;
    for (std::size_t i = 0; i < out.values.size(); ++i) out.values[i] = mixValue(a.values[i], b.values[i], weightB);
    return out;
}

Raster pressedHeight(std::uint64_t seed, int cells, double roughness) {
    Raster bumps = makeGrey(kPaperSize, [&](double x, double y) {
        const auto d = cellular(seed, x, y, kPaperSize, cells);
        return static_cast<float>(1.0 - std::min(1.0, d.nearest * 1.2));
    });
    blurWrapped(bumps, 1.2);
    normalise(bumps);
    const Raster tooth = fineToothHeight(kPaperSize, seed + 17);
    Raster height = blend(bumps, tooth, static_cast<float>(roughness));
    normalise(height);
    return height;
}

Raster watercolourHeight(std::uint64_t seed, int cells, float roughness) {
    // Cold-pressed cotton: soft rounded hills left by the felts, uneven in size and height,
    // with a fine tooth over them.
    Raster height = makeGrey(kPaperSize, [&](double x, double y) {
        const auto d = cellular(seed, x, y, kPaperSize, cells);
        const double hill = std::pow(1.0 - std::min(1.0, d.nearest), 1.5);
        const double cloud = fractalNoise(seed + 3, x, y, kPaperSize, 8, 4);
        return static_cast<float>(hill + roughness * cloud);
    });
    blurWrapped(height, 3.0);
    normalise(height);
    const Raster tooth = fineToothHeight(kPaperSize, seed + 5);
    height = blend(height, tooth, 0.25f);
    normalise(height);
    return height;
}

Raster canvasHeight(std::uint64_t seed) {
    // Plain weave: warp and weft threads 8 pixels apart, over and under in turn, each
    // thread slightly uneven in thickness and path.
    constexpr int thread = 8;
    Raster height = makeGrey(kPaperSize, [&](double x, double y) {
        const double wobbleX = 0.9 * fractalNoise(seed, x, y, kPaperSize, 16, 2);
        const double wobbleY = 0.9 * fractalNoise(seed + 1, x, y, kPaperSize, 16, 2);
        const double u = (x + wobbleX) / thread, v = (y + wobbleY) / thread;
        const double fu = u - std::floor(u), fv = v - std::floor(v);
        const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
        const double warp = std::pow(std::sin(kPi * fu), 0.6) * (0.55 + 0.45 * std::sin(kPi * fv));
        const double weft = std::pow(std::sin(kPi * fv), 0.6) * (0.55 + 0.45 * std::sin(kPi * fu));
        const bool warpOnTop = ((i + j) & 1) == 0;
        const double thickness = 0.85 + 0.15 * valueNoise(seed + 2, x, y, kPaperSize, 64);
        return static_cast<float>((warpOnTop ? warp : weft) * thickness);
    });
    const Raster tooth = fineToothHeight(kPaperSize, seed + 9);
    height = blend(height, tooth, 0.15f);
    normalise(height);
    return height;
}

Raster woodHeight(std::uint64_t seed) {
    // Growth rings running along x, bent by slow noise, with fine streaks of fibre.
    constexpr int rings = 7;
    Raster height = makeGrey(kPaperSize, [&](double x, double y) {
        const double bend = 0.35 * fractalNoise(seed, x, y, kPaperSize, 2, 3);
        const double phase = rings * y / kPaperSize + bend;
        const double ring = phase - std::floor(phase);
        // Dense latewood darkens towards the end of each ring and fades out again.
        const double late = smoothstep(0.55f, 0.9f, static_cast<float>(ring)) * smoothstep(1.0f, 0.93f, static_cast<float>(ring));
        const double streak = stretchedNoise(seed + 1, x, y, kPaperSize, 8, 3, 12);
        return static_cast<float>(1.0 - 0.6 * late + 0.25 * streak);
    });
    normalise(height);
    return height;
}

void speckle(Raster& rgb, std::uint64_t seed, int count, Colour tint, float strength) {
    Random random(seed);
    for (int n = 0; n < count; ++n) {
        const double cx = random.uniform(0, rgb.width), cy = random.uniform(0, rgb.height);
        const double radius = random.uniform(0.4, 1.6);
        const float alpha = strength * static_cast<float>(random.uniform(0.3, 1.0));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = static_cast<int>(cx) + dx, y = static_cast<int>(cy) + dy;
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                const float cover = alpha * std::clamp(static_cast<float>(radius + 0.5 - d), 0.0f, 1.0f);
                const int wx = (x + rgb.width) % rgb.width, wy = (y + rgb.height) % rgb.height;
                const float target[3] = {tint.r, tint.g, tint.b};
                for (int c = 0; c < 3; ++c) rgb.at(wx, wy, c) = mixValue(rgb.at(wx, wy, c), target[c], cover);
            }
    }
}

// Lines ruled across a notebook page. `distance` gives the distance in pixels from a pixel
// centre to the nearest line of one family; ink coverage falls off over one pixel.
void rule(Raster& rgb, Colour ink, float strength, float halfWidth, const std::function<double(double, double)>& distance) {
    for (int y = 0; y < rgb.height; ++y)
        for (int x = 0; x < rgb.width; ++x) {
            const double d = distance(x + 0.5, y + 0.5);
            const float cover = strength * std::clamp(static_cast<float>(halfWidth + 0.5 - d), 0.0f, 1.0f);
            const float target[3] = {ink.r, ink.g, ink.b};
            for (int c = 0; c < 3; ++c) rgb.at(x, y, c) = mixValue(rgb.at(x, y, c), target[c], cover);
        }
}

double distanceToMultiple(double v, double spacing) {
    const double m = std::fmod(v, spacing);
    return std::min(m, spacing - m);
}

void writePaper(const std::filesystem::path& root, const std::string& name, const Raster& rgb) {
    writePng(root / "papers" / name, rgb);
    // The app shows the same image in its paper swatches.
    writePng(root / "assets/papers" / name, rgb);
}

Raster paleHeight(std::uint64_t seed, float low) {
    Raster height = fineToothHeight(kPaperSize, seed);
    for (auto& v : height.values) v = low + (1.0f - low) * v;
    return height;
}
}  // namespace

void generatePapers(const std::filesystem::path& root) {
    const Colour white{0.985f, 0.98f, 0.97f};

    const Raster fine = fineToothHeight(kPaperSize, 0xf1);
    writePaper(root, "finegrain.paper.png", shade(fine, white, 0.12f));
    writePng(root / "papers/finegrain.grey.png", fine);

    const Raster pressed = pressedHeight(0x9e, 40, 0.35);
    writePaper(root, "Pressgrain.paper.png", shade(pressed, {0.975f, 0.965f, 0.94f}, 0.16f));
    writePng(root / "papers/Pressgrain.grey.png", pressed);

    Raster pad = blend(paleHeight(0xb1, 0.0f), fibres(kPaperSize, 0xb2, false), 0.25f);
    pad = blend(pad, fibres(kPaperSize, 0xb3, true), 0.2f);
    normalise(pad);
    writePaper(root, "legrandbloc.paper.png", shade(pad, {0.99f, 0.985f, 0.96f}, 0.1f));
    writePng(root / "papers/legrandbloc.grey.png", pad);

    const Raster cold = watercolourHeight(0xc01d, 26, 0.5f);
    writePaper(root, "watercolor.paper.png", shade(cold, {0.985f, 0.975f, 0.95f}, 0.2f));
    writePng(root / "papers/watercolor.grey.png", cold);

    const Raster rough = watercolourHeight(0x20a6, 14, 0.8f);
    writePaper(root, "watercolor2.paper.png", shade(rough, {0.98f, 0.97f, 0.94f}, 0.28f));
    writePng(root / "papers/watercolor2.grey.png", rough);

    const Raster canvas = canvasHeight(0xca);
    writePaper(root, "canvas.paper.png", shade(canvas, {0.95f, 0.93f, 0.88f}, 0.3f));
    writePng(root / "papers/canvas.grey.png", canvas);

    Raster recycled = blend(fineToothHeight(kPaperSize, 0x7e), fibres(kPaperSize, 0x7f, false), 0.3f);
    recycled = blend(recycled, fibres(kPaperSize, 0x80, true), 0.3f);
    normalise(recycled);
    Raster recycledRgb = shade(recycled, {0.9f, 0.885f, 0.85f}, 0.14f);
    speckle(recycledRgb, 0x81, 900, {0.35f, 0.33f, 0.32f}, 0.55f);
    speckle(recycledRgb, 0x82, 120, {0.45f, 0.5f, 0.7f}, 0.5f);
    writePaper(root, "Recycle paper 01.png", recycledRgb);

    Raster board = blend(fineToothHeight(kPaperSize, 0xcb), fibres(kPaperSize, 0xcc, false), 0.45f);
    for (int y = 0; y < kPaperSize; ++y)  // the flutes of the corrugation under the liner
        for (int x = 0; x < kPaperSize; ++x) board.at(x, y) += 0.08f * static_cast<float>(std::sin(2 * kPi * 16 * y / kPaperSize));
    normalise(board);
    Raster boardRgb = shade(board, {0.74f, 0.6f, 0.43f}, 0.22f);
    speckle(boardRgb, 0xcd, 500, {0.4f, 0.3f, 0.2f}, 0.5f);
    writePaper(root, "cardboard paper 02.png", boardRgb);

    const Raster wood = woodHeight(0x00d);
    const float earlywood[3] = {0.86f, 0.71f, 0.52f}, latewood[3] = {0.62f, 0.44f, 0.28f};
    writePaper(root, "Wood paper 03.png", tintGrey(wood, latewood, earlywood));

    // Notebook pages: ruled over a light tooth; one grey variant serves all four.
    const Raster page = paleHeight(0x9a, 0.3f);
    const Colour blue{0.45f, 0.62f, 0.88f}, violet{0.6f, 0.45f, 0.8f};
    Raster lines = shade(page, white, 0.06f);
    rule(lines, blue, 0.8f, 0.6f, [](double, double y) { return distanceToMultiple(y, 32); });
    writePaper(root, "paper.pattern.line.png", lines);
    Raster squares = shade(page, white, 0.06f);
    rule(squares, blue, 0.6f, 0.5f, [](double x, double y) { return std::min(distanceToMultiple(x, 32), distanceToMultiple(y, 32)); });
    writePaper(root, "paper.pattern.square.png", squares);
    Raster dots = shade(page, white, 0.06f);
    rule(dots, blue, 0.85f, 1.1f, [](double x, double y) { return std::hypot(distanceToMultiple(x, 32), distanceToMultiple(y, 32)); });
    writePaper(root, "paper.pattern.dot.png", dots);
    Raster school = shade(page, white, 0.06f);
    rule(school, violet, 0.35f, 0.4f, [](double, double y) { return distanceToMultiple(y, 8); });
    rule(school, violet, 0.8f, 0.6f, [](double x, double y) { return std::min(distanceToMultiple(x, 32), distanceToMultiple(y, 32)); });
    writePaper(root, "paper.pattern.school.png", school);
    writePng(root / "papers/paper.pattern.grey.png", page);

    // Behind transparent paper the view shows a checkerboard; it has no grain of its own.
    Raster checker(kPaperSize, kPaperSize, 3);
    for (int y = 0; y < kPaperSize; ++y)
        for (int x = 0; x < kPaperSize; ++x) {
            const float v = (((x / 16) + (y / 16)) & 1) ? 0.8f : 1.0f;
            for (int c = 0; c < 3; ++c) checker.at(x, y, c) = v;
        }
    writePng(root / "papers/transparent.paper.flat.png", checker);
    writePng(root / "papers/transparent.paper.grey.png", paleHeight(0x7a, 0.55f));

    // Plain paper still has a faint tooth, so dry media never look like flat fills.
    writePng(root / "papers/Plain.grey.png", paleHeight(0x91, 0.6f));
}

}  // namespace lumigra::generator
