/*
 * Checks how the canvas composes its layers by comparing paper pixels with a reference worked out
 * here in doubles. The reference runs as a chain: composite() turns two premultiplied pixels into
 * plain colours, blend() applies the mode per channel or to the whole colour, and composite()
 * mixes the result back by alpha and rounds to bytes. The fixture gives each test a 16 by 16
 * canvas. Tests fill layers, change mode, opacity, visibility or grouping, have the paper
 * composed, and only then read pixels back.
 */
#include "EngineTestHost.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using lumigra::testing::CanvasFixture;
using lumigra::testing::near;
using lumigra::testing::Rgba;

// Reference compositing, written from the usual model of separable and non-separable
// blend modes over premultiplied colours; 5 (auto) composites as multiply.
using Colour = std::array<double, 3>;

// The weights add up to 1, so adding the same amount to all three channels moves the luminosity by
// exactly that amount; withLum() relies on this.
double lum(const Colour& c) { return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]; }

// Brings channels back into 0..1 by shrinking them towards the luminosity, which keeps it
// unchanged. For {1.2, 0.2, 0.2} the luminosity is 0.5 and the factor 0.5 / 0.7, giving about {1,
// 0.286, 0.286}, still 0.5. The luminosity and extremes are taken before the loop so that all
// channels share one factor.
Colour clip(Colour c) {
    double l = lum(c);
    double n = std::min({c[0], c[1], c[2]}), x = std::max({c[0], c[1], c[2]});
    for (double& v : c) {
        if (n < 0) v = l + (v - l) * l / (l - n);
        if (x > 1) v = l + (v - l) * (1 - l) / (x - l);
    }
    return c;
}

Colour withLum(Colour c, double l) {
    double d = l - lum(c);
    for (double& v : c) v += d;
    return clip(c);
}

double sat(const Colour& c) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }

// Stretches the spread to s: the smallest channel becomes 0, the largest s, the middle one keeps
// its proportion. {0.2, 0.5, 0.8} with s = 0.3 becomes {0, 0.15, 0.3}. The luminosity changes too,
// so callers set it afterwards.
Colour withSat(Colour c, double s) {
    double top = std::max({c[0], c[1], c[2]}), bottom = std::min({c[0], c[1], c[2]});
    // A grey has no spread to stretch, and dividing by it would fail. Black is enough, as
    // withLum() then lifts it to a grey.
    if (top - bottom <= 0) return {0, 0, 0};
    for (double& v : c) v = (v - bottom) * s / (top - bottom);
    return c;
}

// One channel of backdrop b and source s, both in 0..1 and not premultiplied. Mode 0 falls to the
// default, where the source simply replaces the backdrop; blend() takes 10 and 20 to 23 before
// they get here.
double separable(int mode, double b, double s) {
    // The order of the tests matters: a full backdrop stays 1 even when s is 0, and only then does
    // s = 0 give 0 without a division.
    auto burn = [](double b, double s) { return b >= 1 ? 1 : s <= 0 ? 0 : 1 - std::min(1.0, (1 - b) / s); };
    auto dodge = [](double b, double s) { return b <= 0 ? 0 : s >= 1 ? 1 : std::min(1.0, b / (1 - s)); };
    auto hard = [](double b, double s) { return s <= 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s); };
    switch (mode) {
    case 1: case 5: return b * s;
    case 2: return b + s - b * s;
    case 3: return std::max(b, s);
    case 4: return std::min(b, s);
    case 6: return burn(b, s);
    case 7: return std::max(b + s - 1, 0.0);
    case 8: return dodge(b, s);
    case 9: return std::min(b + s, 1.0);
    // The same formula as mode 13 with the operands swapped, so the backdrop decides between
    // darkening and lightening.
    case 11: return hard(s, b);
    case 12: {
        if (s <= 0.5) return b - (1 - 2 * s) * b * (1 - b);
        // The two curves meet at b = 0.25, where both give 0.5, so there is no jump at the switch.
        double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
        return b + (2 * s - 1) * (d - b);
    }
    case 13: return hard(b, s);
    // Each half of the source range is stretched to a full one: s = 0.25 burns with 0.5, s = 0.75
    // dodges with 0.5.
    case 14: return s <= 0.5 ? burn(b, 2 * s) : dodge(b, 2 * s - 1);
    case 15: return std::clamp(b + 2 * s - 1, 0.0, 1.0);
    case 16: return s <= 0.5 ? std::min(b, 2 * s) : std::max(b, 2 * s - 1);
    case 17: return b + s >= 1 ? 1 : 0;
    case 18: return std::fabs(b - s);
    case 19: return b + s - 2 * b * s;
    default: return s;
    }
}

Colour blend(int mode, const Colour& b, const Colour& s) {
    switch (mode) {
    // Chooses one whole colour by luminosity, unlike mode 4, which takes the minimum of each
    // channel and can mix the two. On a tie the backdrop stays.
    case 10: return lum(s) < lum(b) ? s : b;
    case 20: return withLum(withSat(s, sat(b)), lum(b));
    case 21: return withLum(withSat(b, sat(s)), lum(b));
    case 22: return withLum(s, lum(b));
    case 23: return withLum(b, lum(s));
    default: return {separable(mode, b[0], s[0]), separable(mode, b[1], s[1]), separable(mode, b[2], s[2])};
    }
}

// Adds the source where the backdrop is missing, the backdrop where the source is missing, and the
// blended colour where both cover. For mode 1 with backdrop red 200 at alpha 255 and source red 60
// at alpha 204, that is 0 + 200 * 0.2 + 0.8 * 200 * 60 / 204 = 87.06, stored as 87.
Rgba composite(int mode, Rgba backdrop, Rgba source) {
    double da = backdrop[3] / 255.0, sa = source[3] / 255.0;
    Colour cb{}, cs{};
    for (int c = 0; c < 3; ++c) {
        // Zero alpha has no colour to recover; 0 avoids the division, and the blended term is
        // multiplied by that alpha anyway.
        cb[c] = da > 0 ? backdrop[c] / 255.0 / da : 0;
        cs[c] = sa > 0 ? source[c] / 255.0 / sa : 0;
    }
    Colour mixed = blend(mode, cb, cs);
    Rgba out{};
    for (int c = 0; c < 3; ++c) {
        double value = source[c] / 255.0 * (1 - da) + backdrop[c] / 255.0 * (1 - sa) + sa * da * mixed[c];
        out[c] = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    }
    // Coverage does not depend on the mode: alphas 178 and 204 give 204 + 178 * 0.2 = 239.6,
    // stored as 240.
    out[3] = static_cast<uint8_t>(std::lround((sa + da - sa * da) * 255));
    return out;
}

class Composition : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        canvasResize(canvas, 16, 16);
    }
    // Layers 0 and 1 filled with a colour each; the top one in the given mode.
    void twoLayers(Rgba bottom, Rgba top, uint32_t topMode = 0) {
        fill(canvasCreateLayer(canvas, 0), bottom);
        fill(canvasCreateLayer(canvas, 1), top);
        canvasSetLayerCompositingMode(canvas, 1, topMode);
    }
};

TEST_F(Composition, TwoLayersInEveryMode) {
    EngineLayer* bottom = canvasCreateLayer(canvas, 0);
    EngineLayer* top = canvasCreateLayer(canvas, 1);
    struct Pair {
        Rgba backdrop;
        Rgba source;
    };
    // Premultiplied: an opaque backdrop, then a translucent one; channel values keep
    // clear of the modes' switching points.
    const Pair pairs[] = {{{200, 120, 40, 255}, {60, 150, 90, 204}}, {{100, 50, 150, 178}, {60, 150, 90, 204}}};
    for (const Pair& pair : pairs) {
        fill(bottom, pair.backdrop);
        fill(top, pair.source);
        for (uint32_t mode = 0; mode <= 23; ++mode) {
            canvasSetLayerCompositingMode(canvas, 1, mode);
            composeAll();
            // near() rather than equality, because the reference rounds only once, at the end of a
            // calculation in doubles.
            EXPECT_TRUE(near(paperPixel(5, 5), composite(static_cast<int>(mode), pair.backdrop, pair.source)))
                << "mode " << mode << ", backdrop alpha " << int(pair.backdrop[3]);
        }
    }
}

TEST_F(Composition, OpacityHiddenLayersAndTheWindow) {
    twoLayers({0, 0, 255, 255}, {255, 0, 0, 255});
    canvasSetLayerOpacity(canvas, 1, 0.5f);
    composeAll();
    EXPECT_TRUE(near(paperPixel(0, 0), {128, 0, 127, 255}));
    // The paper fills the window exactly, so the frame shows the composite as it is.
    auto frame = host->readFrame();
    EXPECT_TRUE(near({frame[0], frame[1], frame[2], frame[3]}, {128, 0, 127, 255}));

    canvasSetLayerHidden(canvas, 1, true);
    canvasDrawFrame(canvas);  // hiding marked the layer dirty
    EXPECT_TRUE(near(paperPixel(0, 0), {0, 0, 255, 255}));
    canvasSetLayerHidden(canvas, 0, true);
    canvasDrawFrame(canvas);
    EXPECT_TRUE(near(paperPixel(0, 0), {0, 0, 0, 0}));
}

TEST_F(Composition, OnlyTheDirtyRectangleIsRecomposed) {
    EngineLayer* layer = canvasCreateLayer(canvas, 0);
    fill(layer, {0, 255, 0, 255});
    composeAll();
    // The green checks below hold only because this fill does not itself ask for a redraw.
    fill(layer, {255, 0, 0, 255});
    // Paper rectangles run top-down: (0, 0, 4, 4) is the top-left corner, rows 12–15
    // of the layer.
    canvasSetNeedsDisplayInRect(canvas, 0, 0, 4, 4);
    canvasDrawFrame(canvas);
    // paperPixel() counts rows from the bottom, so row 14 is the second from the top and inside
    // the rectangle. Of the two points below, one is too low and the other too far right.
    EXPECT_EQ(paperPixel(1, 14), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(paperPixel(1, 1), (Rgba{0, 255, 0, 255})) << "outside the rectangle the old composite stays";
    EXPECT_EQ(paperPixel(8, 14), (Rgba{0, 255, 0, 255}));
}

// Layers 0 and 1 never clip; from position 2 up a grouped layer shows only where the
// base below it has coverage, even when that base is hidden.
TEST_F(Composition, ClippingGroups) {
    EngineLayer* paper = canvasCreateLayer(canvas, 0);
    EngineLayer* base = canvasCreateLayer(canvas, 1);
    EngineLayer* clipped = canvasCreateLayer(canvas, 2);
    fill(paper, {255, 255, 255, 255});
    // The base covers the left half only.
    canvasSynchronized(canvas, [&] {
        std::vector<uint8_t> pixels(16 * 16 * 4, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = &pixels[(y * 16 + x) * 4];
                // Opaque blue in columns 0 to 7; the rest stays at zero alpha and so gives no
                // coverage to clip to.
                p[2] = p[3] = 255;
            }
        layerWritePixels(base, pixels.data());
    });
    fill(clipped, {255, 0, 0, 255});
    canvasSetLayerGrouped(canvas, 2, true);
    canvasSetLayerOpacity(canvas, 2, 0.5f);
    composeAll();
    EXPECT_TRUE(near(paperPixel(2, 2), {128, 0, 127, 255})) << "inside the base: half red over blue";
    EXPECT_TRUE(near(paperPixel(12, 2), {255, 255, 255, 255})) << "outside the base: untouched";

    canvasSetLayerHidden(canvas, 1, true);
    canvasDrawFrame(canvas);
    // The blue is gone but its coverage still counts, so half red now lies over the white paper:
    // 255 * 0.5 = 127.5 in green and blue.
    EXPECT_TRUE(near(paperPixel(2, 2), {255, 128, 128, 255})) << "a hidden base still clips";
    EXPECT_TRUE(near(paperPixel(12, 2), {255, 255, 255, 255}));

    canvasSetLayerHidden(canvas, 1, false);
    canvasSetLayerGrouped(canvas, 1, true);  // position 1: composes as an ordinary layer
    canvasSetLayerGrouped(canvas, 2, false);
    canvasDrawFrame(canvas);
    // Layer 2 is no longer grouped, so its half red reaches the right half, where the base has no
    // pixels.
    EXPECT_TRUE(near(paperPixel(12, 2), {255, 128, 128, 255}));
}

TEST_F(Composition, FlattenedLayerMatchesTheComposite) {
    twoLayers({40, 80, 120, 200}, {100, 0, 0, 100}, 2);
    composeAll();
    EngineLayer* flat = canvasCreateFlattenedLayer(canvas, 16, 16, true, 0);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(pixel(flat, 7, 7), paperPixel(7, 7));
    // The flattened layer belongs to the caller, who frees it inside canvasSynchronized().
    canvasSynchronized(canvas, [&] { layerFree(flat); });

    EngineLayer* framed = canvasCreateFlattenedLayer(canvas, 32, 32, false, 1);
    // A 16 by 16 paper centred in 32 by 32 starts at 8, so (16, 16) shows paper pixel (8, 8),
    // while (2, 2) lies in the margin.
    EXPECT_EQ(pixel(framed, 16, 16), paperPixel(8, 8)) << "placement 1 centres the paper";
    EXPECT_EQ(pixel(framed, 2, 2), (Rgba{0, 0, 0, 0})) << "the paper colour is transparent here";
    canvasSynchronized(canvas, [&] { layerFree(framed); });
}

}  // namespace
