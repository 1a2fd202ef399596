/*
 * Composites RGBA images of eight bits per channel, with colour not premultiplied by alpha, and
 * clips layers to the alpha of a base. For each pixel psdDrawPixels converts to floats from 0 to
 * 1, lets blendColor mix the colours per channel or as a whole, and then weighs them by coverage.
 * Clipping is a separate step: PSDClippingBase::set records the base's alpha on the canvas, and
 * clipped returns a layer copy with its alpha reduced, ready to be drawn.
 */
#include "documents/psd/PSDComposite.h"

#include <algorithm>
#include <cmath>

namespace lumigra {
namespace {

// Channels run from 0 to 1, but may leave that range between setLum and clipColor.
struct RGB {
    float r, g, b;
};

// Here and below b is the backdrop and s the source. The lower half multiplies by 2s, the upper
// half screens with 2s - 1, and both give b at s = 0.5.
float hardLight(float b, float s) { return s <= 0.5f ? b * 2 * s : b + (2 * s - 1) - b * (2 * s - 1); }

float softLight(float b, float s)
{
    if (s <= 0.5f)
        return b - (1 - 2 * s) * b * (1 - b);
    // The polynomial replaces the square root in the darks; both give 0.5 at b = 0.25, so there is
    // no step.
    float d = b <= 0.25f ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
    return b + (2 * s - 1) * (d - b);
}

float colorBurn(float b, float s)
{
    // Tested first, so a white backdrop stays white even under a black source; the next test
    // avoids dividing by zero.
    if (b >= 1) return 1;
    return s <= 0 ? 0 : 1 - std::min(1.0f, (1 - b) / s);
}

float colorDodge(float b, float s)
{
    // The reverse of colorBurn: a black backdrop stays black even under a white source.
    if (b <= 0) return 0;
    return s >= 1 ? 1 : std::min(1.0f, b / (1 - s));
}

// The same blend functions as the canvas's compositing programs, so that a composite
// made here looks like the drawing on screen.
float separable(PSDBlend blend, float b, float s)
{
    switch (blend) {
    case PSDBlend::multiply: return b * s;
    case PSDBlend::screen: return b + s - b * s;
    // The arguments are swapped on purpose, so that the backdrop chooses between multiply and
    // screen.
    case PSDBlend::overlay: return hardLight(s, b);
    case PSDBlend::darken: return std::min(b, s);
    case PSDBlend::lighten: return std::max(b, s);
    case PSDBlend::colorDodge: return colorDodge(b, s);
    case PSDBlend::colorBurn: return colorBurn(b, s);
    case PSDBlend::linearBurn: return std::max(b + s - 1, 0.0f);
    case PSDBlend::linearDodge: return std::min(b + s, 1.0f);
    case PSDBlend::vividLight: return s <= 0.5f ? colorBurn(b, 2 * s) : colorDodge(b, 2 * s - 1);
    case PSDBlend::linearLight: return std::clamp(b + 2 * s - 1, 0.0f, 1.0f);
    case PSDBlend::pinLight: return s <= 0.5f ? std::min(b, 2 * s) : std::max(b, 2 * s - 1);
    case PSDBlend::hardMix: return b + s >= 1 ? 1.0f : 0.0f;
    case PSDBlend::hardLight: return hardLight(b, s);
    case PSDBlend::softLight: return softLight(b, s);
    case PSDBlend::difference: return std::fabs(b - s);
    case PSDBlend::exclusion: return b + s - 2 * b * s;
    default: return s;
    }
}

float lum(RGB c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Pulls the channels towards the luminosity until they fit, without changing it: {1.2, 0.5, 0.5}
// has 0.71 and becomes about {1, 0.586, 0.586}. The luminosity must lie within 0 to 1, which also
// keeps both divisors above zero.
RGB clipColor(RGB c)
{
    float l = lum(c);
    float n = std::min({c.r, c.g, c.b});
    float x = std::max({c.r, c.g, c.b});
    auto scale = [&](float v) {
        if (n < 0) v = l + (v - l) * l / (l - n);
        if (x > 1) v = l + (v - l) * (1 - l) / (x - l);
        return v;
    };
    return {scale(c.r), scale(c.g), scale(c.b)};
}

RGB setLum(RGB c, float l)
{
    // Adding the same amount to every channel keeps their differences, and so the saturation,
    // until clipping.
    float d = l - lum(c);
    return clipColor({c.r + d, c.g + d, c.b + d});
}

float sat(RGB c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

RGB setSat(RGB c, float s)
{
    // Sorting pointers lets the writes land in the original channels. With s = 0.8, {0.2, 0.6,
    // 0.4} becomes {0, 0.8, 0.4}; the middle value must be computed before the other two are
    // overwritten.
    float* v[3] = {&c.r, &c.g, &c.b};
    std::sort(v, v + 3, [](float* a, float* b) { return *a < *b; });
    float& mn = *v[0];
    float& md = *v[1];
    float& mx = *v[2];
    if (mx > mn) {
        md = (md - mn) * s / (mx - mn);
        mx = s;
    } else {
        // A grey has no hue to stretch, so it turns black and setLum then makes it a grey of the
        // wanted luminosity.
        md = mx = 0;
    }
    mn = 0;
    return c;
}

RGB blendColor(PSDBlend blend, RGB b, RGB s)
{
    switch (blend) {
    case PSDBlend::hue: return setLum(setSat(s, sat(b)), lum(b));
    case PSDBlend::saturation: return setLum(setSat(b, sat(s)), lum(b));
    case PSDBlend::color: return setLum(s, lum(b));
    case PSDBlend::luminosity: return setLum(b, lum(s));
    // Takes one whole colour, not the darker of each channel; a tie keeps the backdrop.
    case PSDBlend::darkerColor: return lum(s) < lum(b) ? s : b;
    default: return {separable(blend, b.r, s.r), separable(blend, b.g, s.g), separable(blend, b.b, s.b)};
    }
}

uint8_t toByte(float v) { return uint8_t(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); }

} // namespace

void psdDrawPixels(PSDPixels target, PSDConstPixels source, int x, int y, float opacity, PSDBlend blend)
{
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    // Limits the loop to the overlap: a source 50 wide at x = -10 covers target columns 0 to 39,
    // read from source column 10.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(target.width, x + source.width), y1 = std::min(target.height, y + source.height);
    if (x0 >= x1 || y0 >= y1 || opacity <= 0)
        return;
    constexpr float unit = 1.0f / 255.0f;
    for (int ty = y0; ty < y1; ++ty) {
        const uint8_t* s = source.data + (size_t(ty - y) * size_t(source.width) + size_t(x0 - x)) * 4;
        uint8_t* d = target.data + (size_t(ty) * size_t(target.width) + size_t(x0)) * 4;
        for (int tx = x0; tx < x1; ++tx, s += 4, d += 4) {
            float as = s[3] * unit * opacity;
            // Skipping empty source pixels also keeps ao above zero for the divisions below.
            if (as <= 0)
                continue;
            float ab = d[3] * unit;
            RGB cs{s[0] * unit, s[1] * unit, s[2] * unit};
            RGB cb{d[0] * unit, d[1] * unit, d[2] * unit};
            RGB mixed = cs;
            // Blending counts only as far as the backdrop covers the pixel; over a transparent
            // target the source colour is used unchanged.
            if (blend != PSDBlend::normal && ab > 0) {
                RGB blended = blendColor(blend, cb, cs);
                mixed = {(1 - ab) * cs.r + ab * blended.r, (1 - ab) * cs.g + ab * blended.g,
                         (1 - ab) * cs.b + ab * blended.b};
            }
            // With as and ab both 0.5, ao is 0.75 and the backdrop keeps 0.25. Dividing by ao
            // turns the weighted sum back into unpremultiplied colour.
            float ao = as + ab * (1 - as);
            float keep = ab * (1 - as);
            d[0] = toByte((as * mixed.r + keep * cb.r) / ao);
            d[1] = toByte((as * mixed.g + keep * cb.g) / ao);
            d[2] = toByte((as * mixed.b + keep * cb.b) / ao);
            d[3] = toByte(ao);
        }
    }
}

void PSDClippingBase::set(PSDConstPixels layer, int x, int y)
{
    // Clears the previous base first, so an absent layer, or canvas it does not reach, has zero
    // coverage and hides what is clipped to it.
    coverage_.assign(size_t(width_) * size_t(height_), 0);
    if (!layer.data)
        return;
    for (int ly = 0; ly < layer.height; ++ly) {
        int ty = y + ly;
        if (ty < 0 || ty >= height_)
            continue;
        for (int lx = 0; lx < layer.width; ++lx) {
            int tx = x + lx;
            if (tx >= 0 && tx < width_)
                coverage_[size_t(ty) * size_t(width_) + size_t(tx)] =
                    layer.data[(size_t(ly) * size_t(layer.width) + size_t(lx)) * 4 + 3];
        }
    }
}

std::vector<uint8_t> PSDClippingBase::clipped(PSDConstPixels layer, int x, int y) const
{
    // Works on a copy, so the layer's own pixels stay as they are; its data must hold width *
    // height * 4 bytes.
    std::vector<uint8_t> out(layer.data, layer.data + size_t(layer.width) * size_t(layer.height) * 4);
    for (int ly = 0; ly < layer.height; ++ly)
        for (int lx = 0; lx < layer.width; ++lx) {
            int tx = x + lx, ty = y + ly;
            unsigned cover = tx >= 0 && tx < width_ && ty >= 0 && ty < height_ && !coverage_.empty()
                ? coverage_[size_t(ty) * size_t(width_) + size_t(tx)]
                : 0;
            uint8_t& alpha = out[(size_t(ly) * size_t(layer.width) + size_t(lx)) * 4 + 3];
            // Adding 127 rounds to nearest: alpha 200 under coverage 128 becomes 100, and coverage
            // 255 leaves alpha unchanged.
            alpha = uint8_t((alpha * cover + 127) / 255);
        }
    return out;
}

} // namespace lumigra
