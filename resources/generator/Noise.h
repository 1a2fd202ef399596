#pragma once

#include <cstdint>

namespace lumigra::generator {

// Gradient (Perlin) noise on a lattice that repeats every `period` cells, so a texture
// sampling one period per side tiles without a seam. Result roughly in [-1, 1].
double perlin(std::uint64_t seed, double x, double y, int periodX, int periodY);

// Fractal sum of `octaves` layers of tiling Perlin noise over a texture of `size` pixels
// whose coarsest layer has `basePeriod` cells per side. Result roughly in [-1, 1].
double fractalNoise(std::uint64_t seed, double x, double y, int size, int basePeriod, int octaves,
                    double persistence = 0.5);

// As fractalNoise, stretched: `stretch` times as many cells across y as across x, so the
// features run along x (paper fibres, wood grain). `stretch` is a whole number to keep tiling.
double stretchedNoise(std::uint64_t seed, double x, double y, int size, int basePeriod, int octaves, int stretch);

// Cellular (Worley) noise over a tiling grid of `cells` per side: the distance from the
// point to its nearest and second-nearest feature points, in cell units.
struct CellDistances {
    double nearest;
    double second;
};
CellDistances cellular(std::uint64_t seed, double x, double y, int size, int cells);

// Tiling value noise (smoothly interpolated random lattice values), in [0, 1].
double valueNoise(std::uint64_t seed, double x, double y, int size, int cells);

}  // namespace lumigra::generator
