// Dab shapes for the brushes: grey images whose value is the paint coverage of one stamp
// (the texture loader reads grey PNGs as alpha-only textures).
#include "resources/generator/Generators.h"
#include "resources/generator/Noise.h"
#include "resources/generator/PngWriter.h"
#include "resources/generator/Random.h"

#include <algorithm>
#include <cmath>

namespace lumigra::generator {

namespace {
constexpr double kPi = 3.141592653589793;

// Radius of a pixel centre from the image centre, in units of the half side.
double radial(int size, double x, double y) {
    const double h = size / 2.0;
    return std::hypot(x - h, y - h) / h;
}

// A disc of radius `r` (half-side units) with an anti-aliased edge `edge` pixels wide.
float disc(int size, double x, double y, double r, double edge) {
    const double pixels = (r - radial(size, x, y)) * size / 2.0;
    return std::clamp(static_cast<float>(pixels / edge + 0.5), 0.0f, 1.0f);
}

Raster softRound(int size) {
    return makeGrey(size, [&](double x, double y) {
        const double r = radial(size, x, y);
        return r >= 0.96 ? 0.0f : static_cast<float>(std::pow(1.0 - std::pow(r / 0.96, 2.0), 1.6));
    });
}

Raster airbrush(int size) {
    return makeGrey(size, [&](double x, double y) {
        const double r = radial(size, x, y);
        const double g = std::exp(-r * r / (2 * 0.32 * 0.32));
        const double floor = std::exp(-1.0 / (2 * 0.32 * 0.32));
        return r >= 1.0 ? 0.0f : static_cast<float>((g - floor) / (1 - floor));
    });
}

Raster pencilTip(int size, std::uint64_t seed) {
    // Graphite leaves specks where the tip meets the tooth: a firm disc, broken up.
    Random random(seed);
    Raster specks(size, size, 1);
    for (auto& v : specks.values) v = static_cast<float>(random.uniform());
    blurWrapped(specks, 0.7);
    normalise(specks);
    Raster tip(size, size, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float cover = disc(size, x + 0.5, y + 0.5, 0.9, 1.5);
            const float grain = smoothstep(0.25f, 0.7f, specks.at(x, y));
            tip.at(x, y) = cover * (0.35f + 0.65f * grain);
        }
    return tip;
}

Raster chalkTip(int size, std::uint64_t seed) {
    // A pastel stick's worn end: a ragged outline and holes where the pigment skips.
    Raster tip = makeGrey(size, [&](double x, double y) {
        const double h = size / 2.0;
        const double angle = std::atan2(y - h, x - h);
        const double ragged = 0.78 + 0.12 * perlin(seed, (angle + kPi) / (2 * kPi) * 12, 0.5, 12, 1) +
                              0.05 * perlin(seed + 1, (angle + kPi) / (2 * kPi) * 40, 0.5, 40, 1);
        const float outline = disc(size, x, y, ragged, 2.0);
        const double holes = fractalNoise(seed + 2, x, y, size, 8, 3);
        return outline * smoothstep(-0.45f, 0.15f, static_cast<float>(holes));
    });
    return tip;
}

Raster bristles(int size, std::uint64_t seed) {
    // A flat of bristles: many small soft tips across an ellipse, each loaded differently.
    Random random(seed);
    Raster tip(size, size, 1);
    for (int n = 0; n < 90; ++n) {
        double bx, by;
        do {
            bx = random.uniform(-1, 1);
            by = random.uniform(-1, 1);
        } while (bx * bx + by * by / 0.36 > 1.0);
        const double cx = size / 2.0 + bx * size * 0.44, cy = size / 2.0 + by * size * 0.44;
        const double radius = size * random.uniform(0.025, 0.06);
        const float load = static_cast<float>(random.uniform(0.45, 1.0));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
                if (d < 1.0) tip.at(x, y) = std::max(tip.at(x, y), load * static_cast<float>(1.0 - d * d));
            }
    }
    return tip;
}

Raster feltTip(int size) {
    // A felt nib lays an even film with only a narrow soft rim.
    return makeGrey(size, [&](double x, double y) { return disc(size, x, y, 0.9, size / 20.0); });
}

Raster chiselTip(int size) {
    // A chisel nib: a rounded bar four times as wide as it is thick.
    return makeGrey(size, [&](double x, double y) {
        const double h = size / 2.0;
        const double ax = std::abs(x - h) / h, ay = std::abs(y - h) / h;
        const double qx = std::max(ax - 0.78, 0.0), qy = std::max(ay - 0.12, 0.0);
        const double outside = std::hypot(qx, qy) - 0.1;
        return std::clamp(static_cast<float>(-outside * h / 1.5 + 0.5), 0.0f, 1.0f);
    });
}

Raster inkTip(int size, std::uint64_t seed) {
    // A pen nib on paper: a hard disc whose edge wavers a little with the fibres.
    return makeGrey(size, [&](double x, double y) {
        const double h = size / 2.0;
        const double angle = std::atan2(y - h, x - h);
        const double r = 0.88 + 0.04 * perlin(seed, (angle + kPi) / (2 * kPi) * 10, 0.5, 10, 1);
        return disc(size, x, y, r, 1.2);
    });
}

Raster wetBlob(int size, std::uint64_t seed) {
    // Watercolour: a soft, uneven pool of pigment, denser where it dries at the rim.
    return makeGrey(size, [&](double x, double y) {
        const double h = size / 2.0;
        const double angle = std::atan2(y - h, x - h);
        const double edge = 0.82 + 0.1 * perlin(seed, (angle + kPi) / (2 * kPi) * 6, 0.5, 6, 1);
        const double r = radial(size, x, y) / edge;
        if (r >= 1.0) return 0.0f;
        const double body = 0.55 + 0.2 * fractalNoise(seed + 1, x, y, size, 4, 3);
        const double rim = 0.35 * std::exp(-std::pow((r - 0.9) / 0.08, 2.0));
        const double fade = smoothstep(1.0f, 0.88f, static_cast<float>(r));
        return static_cast<float>(std::clamp((body + rim) * fade, 0.0, 1.0));
    });
}
}  // namespace

void generateDabs(const std::filesystem::path& root) {
    writePng(root / "dabs/round.hard.png", makeGrey(128, [](double x, double y) { return disc(128, x, y, 0.94, 1.2); }));
    writePng(root / "dabs/round.soft.png", softRound(128));
    writePng(root / "dabs/airbrush.png", airbrush(128));
    writePng(root / "dabs/pencil.png", pencilTip(64, 0x9e4c));
    writePng(root / "dabs/chalk.png", chalkTip(128, 0xc4a1));
    writePng(root / "dabs/bristle.png", bristles(128, 0xb415));
    writePng(root / "dabs/felt.png", feltTip(128));
    writePng(root / "dabs/marker.chisel.png", chiselTip(128));
    writePng(root / "dabs/ink.png", inkTip(64, 0x14c));
    writePng(root / "dabs/watercolor.png", wetBlob(128, 0x3a7e));
}

}  // namespace lumigra::generator
