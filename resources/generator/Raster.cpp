/*
 * Builds, blurs, rescales and tints float images. The blur reads through the wrapping accessor, so
 * opposite edges flow into each other; blurring, normalising and clamping change the raster they
 * are given, while tinting returns a new one.
 */
#include "resources/generator/Raster.h"

#include <algorithm>
#include <cmath>

namespace lumigra::generator {

float Raster::wrapped(int x, int y, int c) const {
    // The remainder keeps the sign of x, hence the added width and second remainder: at width 8, x
    // = -3 goes through -3 and 5 to 5, and x = 9 ends at 1. Both dimensions must be nonzero.
    x = ((x % width) + width) % width;
    y = ((y % height) + height) % height;
    return at(x, y, c);
}

Raster makeGrey(int size, const std::function<float(double, double)>& value) {
    Raster raster(size, size, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) raster.at(x, y) = value(x + 0.5, y + 0.5);
    return raster;
}

namespace {
std::vector<float> gaussianKernel(double sigma) {
    // Three deviations hold nearly all of the weight; sigma 1.5 gives radius 5 and 11 taps.
    const int radius = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
    std::vector<float> kernel(2 * radius + 1);
    double sum = 0;
    for (int k = -radius; k <= radius; ++k) sum += kernel[k + radius] = static_cast<float>(std::exp(-k * k / (2 * sigma * sigma)));
    // Taps that add up to 1 leave the overall brightness unchanged.
    for (auto& tap : kernel) tap = static_cast<float>(tap / sum);
    return kernel;
}
}  // namespace

void blurWrapped(Raster& raster, double sigma) {
    if (sigma <= 0) return;
    const auto kernel = gaussianKernel(sigma);
    const int radius = static_cast<int>(kernel.size() / 2);
    // A Gaussian splits into a horizontal and a vertical pass. The first writes here and the
    // second reads from here, so neither reads pixels it has already overwritten.
    Raster pass(raster.width, raster.height, raster.channels);
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x)
            for (int c = 0; c < raster.channels; ++c) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) sum += kernel[k + radius] * raster.wrapped(x + k, y, c);
                pass.at(x, y, c) = sum;
            }
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x)
            for (int c = 0; c < raster.channels; ++c) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) sum += kernel[k + radius] * pass.wrapped(x, y + k, c);
                raster.at(x, y, c) = sum;
            }
}

void normalise(Raster& raster, float low, float high) {
    float lowest = 1e30f, highest = -1e30f;
    for (std::size_t i = 0; i < raster.values.size(); i += raster.channels) {
        lowest = std::min(lowest, raster.values[i]);
        highest = std::max(highest, raster.values[i]);
    }
    // A flat raster would divide by zero; with a range of 1 its values all become low.
    const float range = highest - lowest > 1e-9f ? highest - lowest : 1.0f;
    for (std::size_t i = 0; i < raster.values.size(); i += raster.channels)
        raster.values[i] = low + (high - low) * (raster.values[i] - lowest) / range;
}

void clampUnit(Raster& raster) {
    for (auto& v : raster.values) v = std::clamp(v, 0.0f, 1.0f);
}

float contrast(float value, float gain) {
    // With gain 2, 0.6 becomes 0.7, while 0.8 reaches 1.1 and is clamped to 1.
    const float centred = (value - 0.5f) * gain;
    return std::clamp(0.5f + centred, 0.0f, 1.0f);
}

float smoothstep(float edge0, float edge1, float x) {
    // The edges must differ. For edges 0.2 and 0.6, x = 0.3 gives t = 0.25 and a result of about
    // 0.156.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float mixValue(float a, float b, float t) { return a + (b - a) * t; }

Raster tintGrey(const Raster& grey, const float shadow[3], const float light[3]) {
    Raster rgb(grey.width, grey.height, 3);
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x)
            for (int c = 0; c < 3; ++c) rgb.at(x, y, c) = mixValue(shadow[c], light[c], grey.at(x, y));
    return rgb;
}

}  // namespace lumigra::generator
