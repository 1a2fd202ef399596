/*
 * Turns a brush name into the dab textures a brush or its tap stamps with. A generated name leads
 * to a blurred disc computed on the CPU and uploaded as an alpha texture; other names are loaded
 * as images. Textures are shared through the cache by reference count, so the stored name and the
 * texture list belong together: loadDabs fills both and releaseDabs uses both to give the
 * references back.
 */
#include "engine/brushes/BrushInternal.h"

#include "engine/containers/EngineStrings.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

constexpr const char* kGeneratedPrefix = "brushDab:";

bool isGenerated(const std::string& name) { return name.size() >= 9 && name.compare(0, 9, kGeneratedPrefix) == 0; }

std::vector<std::string> splitNames(const std::string& names)
{
    std::vector<std::string> parts;
    std::stringstream stream(names);
    std::string part;
    while (std::getline(stream, part, ':'))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

bool endsWith(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The side of the working grid a generated dab of that size and softness occupies.
int generatedGridSide(int size, float sigma)
{
    // The blur gets twice its deviation on each side, at least one pixel. Size 10 with deviation 1
    // gives c = 2 and a side of (5 + 2 + 1) * 2 = 16. Both the drawing of the dab and its coverage
    // share depend on this one result.
    const int c = static_cast<int>(std::ceil(2 * sigma));
    const int pad = c > 1 ? c : 1;
    return static_cast<int>((std::ceil(static_cast<float>(size) / 2) + static_cast<float>(pad) + 1) * 2);
}

struct LoadedDabs {
    float ratio = 1;
    float coverage = 1;
};

// Loads the dabs named by a brush name into names/textures.
LoadedDabs loadDabs(std::optional<std::string>& names, std::vector<GLuint>& textures, const char* name, float width,
                    float scale, LoadedDabs current)
{
    if (!name) {
        brush_detail::releaseDabs(names, textures);
        return {};
    }
    const std::string requested = name;
    if (isGenerated(requested)) {
        float softness = 1;
        if (std::sscanf(requested.c_str(), "brushDab:%f", &softness) != 1) softness = 1;
        const int diameter = static_cast<int>(std::ceil(width));
        char generated[96];
        // The stored name carries the rounded-up width: "brushDab:2" at width 15.2 becomes
        // "brushDab:16:2.000000". Width 15.9 gives the same name and keeps the dab, while 16.5
        // asks for another.
        std::snprintf(generated, sizeof generated, "brushDab:%d:%f", diameter, softness);
        if (names && *names == generated) return current;
        brush_detail::releaseDabs(names, textures);
        names = generated;
        const int pixels = static_cast<int>(static_cast<float>(diameter) * scale);
        GLuint texture = textureRetain(generated);
        if (!texture) texture = brushGenerateDab(generated, pixels, softness * scale);
        if (!texture) return {};
        textures.push_back(texture);
        const float side = static_cast<float>(textureGetWidth(generated));
        if (pixels <= 0 || side <= 0) return {};
        // Diameter 16, softness 2 and scale 2 make 32 pixels with deviation 4. The grid is 50 wide
        // in a 64-pixel texture, so the ratio is 64 / 32 = 2 and the coverage 50 / 64, about 0.78.
        return {side / static_cast<float>(pixels),
                std::min(1.0f, static_cast<float>(generatedGridSide(pixels, softness * scale)) / side)};
    }
    if (names && *names == requested) return {};
    brush_detail::releaseDabs(names, textures);
    names = requested;
    for (const std::string& part : splitNames(requested)) {
        GLuint texture = textureAcquire(part.c_str(), endsWith(part, "mipmap0.png") ? 2 : 0);
        // An image that does not load is left out, so the list can be shorter than the names.
        if (texture) textures.push_back(texture);
    }
    return {};
}

}  // namespace

namespace brush_detail {

void releaseDabs(std::optional<std::string>& names, std::vector<GLuint>& textures)
{
    if (names) {
        // A generated name has colons of its own and must stay whole.
        const std::vector<std::string> parts = isGenerated(*names) ? std::vector<std::string>{*names} : splitNames(*names);
        for (const std::string& part : parts) {
            // Only names this brush actually holds a reference to are given back.
            GLuint held = textureRetain(part.c_str());
            if (!held) continue;
            // Undoes the retain made just above to look up the handle. The brush's own reference
            // is given back next, if the handle is in its list; a name listed twice is held twice
            // and given back twice.
            textureRelease(part.c_str());
            if (std::find(textures.begin(), textures.end(), held) != textures.end()) textureRelease(part.c_str());
        }
    }
    textures.clear();
    names.reset();
}

}  // namespace brush_detail

// A generated dab is sized from the current width at this call, so after a width change the name
// has to be set again to resize it.
void brushSetBrushName(Brush* brush, const char* name, float scale)
{
    const LoadedDabs loaded = loadDabs(brush->dabNames, brush->dabTextures, name, brush->currentWidth, scale,
                                       {brush->dabRatio, brush->dabCoverage});
    brush->dabRatio = loaded.ratio;
    brush->dabCoverage = loaded.coverage;
}

void brushSetTapBrushName(Brush* brush, const char* name, float scale)
{
    const LoadedDabs loaded = loadDabs(brush->tap.dabNames, brush->tap.dabTextures, name, brush->tap.width, scale,
                                       {brush->tap.dabRatio, brush->tap.dabCoverage});
    brush->tap.dabRatio = loaded.ratio;
    brush->tap.dabCoverage = loaded.coverage;
}

GLuint brushGenerateDab(const char* name, int size, float sigma)
{
    // Gaussian kernel of radius c.
    const int c = static_cast<int>(std::ceil(2 * sigma));
    std::vector<float> kernel;
    // With a deviation of 0 the exponent below would divide by zero; a single weight of 1 leaves
    // the disc unblurred.
    if (c < 1) {
        kernel = {1.0f};
    } else {
        float sum = 0;
        for (int k = -c; k <= c; ++k) {
            kernel.push_back(std::exp(-static_cast<float>(k * k) / (2 * sigma * sigma)));
            sum += kernel.back();
        }
        for (float& tap : kernel) tap /= sum;
    }
    const int kc = c < 1 ? 0 : c;  // kernel half width actually used
    const float R = static_cast<float>(size) / 2;
    const int N = generatedGridSide(size, sigma);
    const float h = static_cast<float>(N - 1) / 2;
    const float outer = (R + static_cast<float>(c) + 1) * (R + static_cast<float>(c) + 1);
    // Squared limits spare a square root per pixel, and only the ring between them is filtered.
    // Size 10 with deviation 1 gives 64 and 4. When the blur is as wide as the disc, inner is 0
    // and no pixel is taken as solid.
    const float inner = R > static_cast<float>(c) + 1 ? (R - static_cast<float>(c) - 1) * (R - static_cast<float>(c) - 1) : 0;

    // Runs opposite to the final alpha: 0 in the disc, 1 outside, with a one-pixel ramp between.
    // At radius 5, a distance of 5.25 gives 0.25.
    auto coverage = [&](int x, int y) -> float {
        if (x < 1 || x > N - 1 || y < 1 || y > N - 1) return 1;
        const float dx = static_cast<float>(x) - h, dy = static_cast<float>(y) - h;
        const float d2 = dx * dx + dy * dy;
        if (d2 <= R * R) return 0;
        return std::min(1.0f, std::sqrt(d2) - R);
    };
    auto distance2 = [&](int x, int y) {
        const float dx = static_cast<float>(x) - h, dy = static_cast<float>(y) - h;
        return dx * dx + dy * dy;
    };

    // Blurring rows first and columns afterwards takes two passes of 2c + 1 samples per pixel
    // instead of a full square of them.
    std::vector<float> horizontal(static_cast<size_t>(N) * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float d2 = distance2(x, y);
            float value;
            if (d2 > outer)
                value = 1;
            else if (d2 < inner)
                value = 0;
            else {
                value = 0;
                for (int k = 0; k < static_cast<int>(kernel.size()); ++k) value += kernel[k] * coverage(x - kc + k, y);
            }
            horizontal[static_cast<size_t>(y) * N + x] = value;
        }

    int P = 64;
    while (P < N) P *= 2;
    std::vector<uint8_t> image(static_cast<size_t>(P) * P, 0);
    // N and P are both even, so the disc sits exactly in the centre: N = 50 in P = 64 leaves 7
    // pixels on each side, transparent from the zero fill.
    const int offset = (P - N) / 2;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float d2 = distance2(x, y);
            uint8_t out;
            if (d2 > outer) {
                out = 0;
            } else if (d2 < inner) {
                out = 255;
            } else {
                float a = 0;
                for (int k = 0; k < static_cast<int>(kernel.size()); ++k) {
                    const int row = y - kc + k;
                    const float sample =
                        row < 1 || row > N - 1 ? 1.0f : horizontal[static_cast<size_t>(row) * N + x];
                    a += kernel[k] * sample;
                }
                // Rounds, then inverts into alpha: 0.25 becomes 64 and is stored as 191.
                out = static_cast<uint8_t>(255 - std::clamp(static_cast<int>(std::floor(a * 255 + 0.5f)), 0, 255));
            }
            image[static_cast<size_t>(y + offset) * P + (x + offset)] = out;
        }
    return textureCreateGL(name, P, P, GL_ALPHA, image.data(), 0, 0, false);
}
