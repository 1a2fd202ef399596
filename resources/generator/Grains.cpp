// Layer grains: grey, tiling noise textures that the layer compositing and the darken-edges
// pass modulate paint with.
#include "resources/generator/Generators.h"
#include "resources/generator/Noise.h"
#include "resources/generator/PngWriter.h"
#include "resources/generator/Random.h"

#include <cmath>

namespace lumigra::generator {

namespace {
constexpr int kGrainSize = 512;

float hardLight(float base, float blend) {
    return blend < 0.5f ? 2 * base * blend : 1 - 2 * (1 - base) * (1 - blend);
}
}  // namespace

Raster perlinHeight(int size, std::uint64_t seed, int basePeriod, int octaves) {
    Raster height = makeGrey(size, [&](double x, double y) {
        return static_cast<float>(fractalNoise(seed, x, y, size, basePeriod, octaves));
    });
    normalise(height);
    return height;
}

Raster fineToothHeight(int size, std::uint64_t seed) {
    // Per-pixel randomness softened to a tooth of 2-3 pixels, over a slow cloudy variation.
    Random random(seed);
    Raster tooth(size, size, 1);
    for (auto& v : tooth.values) v = static_cast<float>(random.uniform());
    blurWrapped(tooth, 0.9);
    normalise(tooth);
    const Raster cloud = perlinHeight(size, seed + 1, 8, 4);
    for (std::size_t i = 0; i < tooth.values.size(); ++i)
        tooth.values[i] = contrast(0.65f * tooth.values[i] + 0.35f * cloud.values[i], 1.4f);
    return tooth;
}

void generateGrains(const std::filesystem::path& root) {
    // Three octaves of cloudy gradient noise with a firm contrast.
    Raster perlin3 = perlinHeight(kGrainSize, 0x5031, 4, 3);
    for (auto& v : perlin3.values) v = contrast(v, 1.35f);
    writePng(root / "grains/Perlin3c.png", perlin3);

    // Finer noise laid over itself in hard-light mode: deep pits and bright ridges, the
    // mottled look of pigment settling in the paper.
    Raster hard = perlinHeight(kGrainSize, 0x4a11, 8, 5);
    for (auto& v : hard.values) v = hardLight(v, v);
    normalise(hard);
    writePng(root / "grains/Perlin Hard Light.png", hard);

    // Two blurred layers of random tooth at different scales: a general-purpose paper grain
    // and the brushes' fallback texture.
    Random random(0x2c);
    Raster coarse(kGrainSize, kGrainSize, 1), fine(kGrainSize, kGrainSize, 1);
    for (auto& v : coarse.values) v = static_cast<float>(random.uniform());
    for (auto& v : fine.values) v = static_cast<float>(random.uniform());
    blurWrapped(coarse, 2.5);
    blurWrapped(fine, 0.8);
    normalise(coarse);
    normalise(fine);
    Raster grain(kGrainSize, kGrainSize, 1);
    for (std::size_t i = 0; i < grain.values.size(); ++i)
        grain.values[i] = 0.55f * coarse.values[i] + 0.45f * fine.values[i];
    normalise(grain);
    for (auto& v : grain.values) v = contrast(v, 1.5f);
    writePng(root / "grains/grain.interesting2Cblur.png", grain);
}

}  // namespace lumigra::generator
