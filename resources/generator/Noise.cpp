/*
 * Computes repeatable noise from a seed and a position, keeping no state between calls. Positions
 * are scaled to lattice units, the surrounding integer coordinates are wrapped to the period and
 * hashed, and the hashes become gradients, values or feature points. The layered functions sum
 * calls to perlin, doubling the period each octave. Wrapping before hashing makes opposite edges
 * meet, so periods and cell counts must be positive integers.
 */
#include "resources/generator/Noise.h"

#include "resources/generator/Random.h"

#include <cmath>

namespace lumigra::generator {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Slope and curvature are zero at t = 0 and t = 1, so neighbouring cells join without a visible
// crease.
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }
// The second modulo handles negative coordinates, where % keeps the sign: with period 4, -1 gives
// -1 + 4 = 3.
int wrap(std::int64_t v, int period) { return static_cast<int>(((v % period) + period) % period); }

double gradientDot(std::uint64_t seed, std::int64_t ix, std::int64_t iy, int periodX, int periodY, double dx, double dy) {
    // The shift leaves 53 bits, which a double holds exactly; dividing by 2^53 gives a turn
    // fraction below 1.
    const double angle = static_cast<double>(hashCoordinates(seed, wrap(ix, periodX), wrap(iy, periodY)) >> 11) *
                         (kTwoPi / 9007199254740992.0);
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

double latticeValue(std::uint64_t seed, std::int64_t ix, std::int64_t iy, int period) {
    return static_cast<double>(hashCoordinates(seed, wrap(ix, period), wrap(iy, period)) >> 11) / 9007199254740992.0;
}
}  // namespace

double perlin(std::uint64_t seed, double x, double y, int periodX, int periodY) {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const double dx = x - fx, dy = y - fy;
    const double n00 = gradientDot(seed, ix, iy, periodX, periodY, dx, dy);
    const double n10 = gradientDot(seed, ix + 1, iy, periodX, periodY, dx - 1, dy);
    const double n01 = gradientDot(seed, ix, iy + 1, periodX, periodY, dx, dy - 1);
    const double n11 = gradientDot(seed, ix + 1, iy + 1, periodX, periodY, dx - 1, dy - 1);
    const double u = fade(dx), v = fade(dy);
    // Unit gradients peak near 0.707 at a cell's centre, so 1.41 stretches the result to about 1.
    return 1.41 * lerp(lerp(n00, n10, u), lerp(n01, n11, u), v);
}

double fractalNoise(std::uint64_t seed, double x, double y, int size, int basePeriod, int octaves, double persistence) {
    double sum = 0, amplitude = 1, total = 0;
    int period = basePeriod;
    for (int octave = 0; octave < octaves; ++octave) {
        // With size 512 and period 8, x = 512 maps to 8, which wraps to column 0.
        const double scale = static_cast<double>(period) / size;
        sum += amplitude * perlin(seed + octave * 7919, x * scale, y * scale, period, period);
        total += amplitude;
        amplitude *= persistence;
        period *= 2;
    }
    // Dividing by the summed amplitudes keeps the range independent of the octave count, which
    // must be at least 1.
    return sum / total;
}

double stretchedNoise(std::uint64_t seed, double x, double y, int size, int basePeriod, int octaves, int stretch) {
    double sum = 0, amplitude = 1, total = 0;
    int period = basePeriod;
    for (int octave = 0; octave < octaves; ++octave) {
        const double scale = static_cast<double>(period) / size;
        // The y period grows with the y scale; otherwise the bottom edge would not meet the top.
        sum += amplitude * perlin(seed + octave * 104729, x * scale, y * scale * stretch, period, period * stretch);
        total += amplitude;
        amplitude *= 0.5;
        period *= 2;
    }
    return sum / total;
}

CellDistances cellular(std::uint64_t seed, double x, double y, int size, int cells) {
    const double cx = x * cells / size, cy = y * cells / size;
    const auto ix = static_cast<std::int64_t>(std::floor(cx)), iy = static_cast<std::int64_t>(std::floor(cy));
    CellDistances result{1e9, 1e9};
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
            const std::uint64_t h = hashCoordinates(seed, wrap(ix + ox, cells), wrap(iy + oy, cells));
            // The hash uses the wrapped cell but the position keeps the unwrapped one, so
            // distances stay correct across the seam.
            const double px = ix + ox + static_cast<double>(h & 0xffff) / 65536.0;
            const double py = iy + oy + static_cast<double>((h >> 16) & 0xffff) / 65536.0;
            const double d = std::hypot(px - cx, py - cy);
            if (d < result.nearest) {
                // The old nearest moves down first: distances 0.9, 0.4, 0.6 end as 0.4 and 0.6.
                result.second = result.nearest;
                result.nearest = d;
            } else if (d < result.second) {
                result.second = d;
            }
        }
    return result;
}

double valueNoise(std::uint64_t seed, double x, double y, int size, int cells) {
    const double cx = x * cells / size, cy = y * cells / size;
    const double fx = std::floor(cx), fy = std::floor(cy);
    const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
    const double u = fade(cx - fx), v = fade(cy - fy);
    // Blends the four corner values along x, then y; the weights stay within 0 to 1, so the result
    // never leaves the corners' range.
    return lerp(lerp(latticeValue(seed, ix, iy, cells), latticeValue(seed, ix + 1, iy, cells), u),
                lerp(latticeValue(seed, ix, iy + 1, cells), latticeValue(seed, ix + 1, iy + 1, cells), u), v);
}

}  // namespace lumigra::generator
