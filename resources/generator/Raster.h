#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace lumigra::generator {

// A float image, values nominally in [0, 1], 1 to 4 channels interleaved. Every texture
// is built in this form and only quantised to 8 bits when it is written.
struct Raster {
    int width = 0;
    int height = 0;
    int channels = 1;
    std::vector<float> values;

    Raster() = default;
    Raster(int w, int h, int c, float fill = 0.0f) : width(w), height(h), channels(c), values(std::size_t(w) * h * c, fill) {}

    float& at(int x, int y, int c = 0) { return values[(std::size_t(y) * width + x) * channels + c]; }
    float at(int x, int y, int c = 0) const { return values[(std::size_t(y) * width + x) * channels + c]; }
    // Wrapping read, for textures that must tile.
    float wrapped(int x, int y, int c = 0) const;
};

// Fills a one-channel raster from a function of the pixel centre.
Raster makeGrey(int size, const std::function<float(double x, double y)>& value);

// Gaussian blur that wraps around the edges (tiling textures stay seamless).
void blurWrapped(Raster& raster, double sigma);
// Stretches channel 0 so that its values span [low, high].
void normalise(Raster& raster, float low = 0.0f, float high = 1.0f);
// Clamps every value into [0, 1].
void clampUnit(Raster& raster);
// Smooth contrast around 0.5: gain above 1 sharpens, below 1 flattens.
float contrast(float value, float gain);
float smoothstep(float edge0, float edge1, float x);
float mixValue(float a, float b, float t);

// An RGB raster tinted from a grey height map: shadow colour at 0, light colour at 1.
Raster tintGrey(const Raster& grey, const float shadow[3], const float light[3]);

}  // namespace lumigra::generator
