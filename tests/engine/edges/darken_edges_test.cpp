/*
 * Draws small synthetic layers, runs darkenEdges on them and checks the pixels left in the target.
 * The fixture's run() builds the paint, the darkening colour and a transparent target, reads back
 * the middle row and reduces it to three numbers, which the first three tests compare with
 * expected bands. The last test makes larger layers and compares a whole-layer call with one
 * restricted to a box. Layers are created, used and freed inside a single canvasSynchronized
 * block.
 */
#include "../core/EngineTestHost.h"

#include "engine/edges/DarkenEdges.h"
#include "engine/layers/EngineLayer.h"

#include <cmath>
#include <cstdlib>

namespace {

using lumigra::testing::CanvasFixture;

// White paint on a 64 × 64 layer, an opaque square from 16 to 47 on both axes, its
// edges darkened with black (multiply) into a transparent target.
class DarkenEdges : public CanvasFixture {
protected:
    // The base SetUp goes first because canvasResize works on the fixture's canvas.
    void SetUp() override {
        CanvasFixture::SetUp();
        canvasResize(canvas, 64, 64);
    }

    // Darkened pixels counted inwards from the square's left edge along the middle row,
    // and the target's pixel at the square's centre.
    struct Result {
        // Counts red values below 128 from x = 16 up to x = 31, so it is capped at 16. A
        // transparent row also reads as dark and gives the full 16.
        int band;
        uint8_t centre;
        // Red at x = 16, the outermost column of the paint: 0 is fully darkened, 255 untouched.
        uint8_t edge;
    };

    // The result is filled by reference from inside the lambda, so the return relies on
    // canvasSynchronized having run the lambda before it comes back.
    Result run(EngineDarkenEdgesPass passes[2]) {
        Result result{};
        canvasSynchronized(canvas, [&] {
            const float clear[4] = {0, 0, 0, 0};
            std::vector<uint8_t> paint(64 * 64 * 4, 0), black(64 * 64 * 4, 0);
            for (int y = 16; y < 48; ++y)
                for (int x = 16; x < 48; ++x) std::fill_n(paint.begin() + (y * 64 + x) * 4, 4, 255);
            // Starting at byte 3 and stepping by 4 sets just the alpha bytes, which turns the
            // zeroed buffer into opaque black.
            for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
            EngineLayer* S = layerCreate(GL_RGBA, clear, paint.data(), false, 64, 64, 1);
            EngineLayer* O = layerCreate(GL_RGBA, clear, black.data(), false, 64, 64, 1);
            EngineLayer* T = layerCreate(GL_RGBA, clear, nullptr, false, 64, 64, 1);
            // T was created without pixel data, so it is cleared before drawing; otherwise the row
            // read back could hold leftovers.
            layerClear(T);
            darkenEdges(passes, S, O, T);
            std::vector<uint8_t> row(64 * 4);
            layerReadPixels(T, 0, 32, 64, 1, row.data());
            for (int x = 16; x < 32 && row[x * 4] < 128; ++x) ++result.band;
            result.centre = row[32 * 4];
            result.edge = row[16 * 4];
            for (EngineLayer* layer : {S, O, T}) layerFree(layer);
        });
        return result;
    }
};

// The widened bands fit 1 + 2 × size: size 2 gives 5 and size 3 gives 7. With just the second pass
// enabled the band is 0 but the centre is still 255, so the paint arrives undarkened.
TEST_F(DarkenEdges, EachStepWidensTheBandInsideThePaint) {
    struct Case {
        const char* name;
        bool first;
        float firstSize;
        bool second;
        float secondSize;
        int band;  // darkened pixels inside the paint
    } cases[] = {
        {"the edge map alone", true, 0, false, 0, 1},
        {"two widening steps", true, 2, false, 0, 5},
        {"the second pass on the edge map, the first widened", true, 3, true, 0, 7},
        {"the second pass only: never reached", false, 0, true, 2, 0},
    };
    for (const Case& c : cases) {
        // Fresh passes for each case keep the blur, noise and opacity fields at their defaults.
        EngineDarkenEdgesPass passes[2];
        passes[0].enabled = c.first, passes[0].size = c.firstSize;
        passes[1].enabled = c.second, passes[1].size = c.secondSize;
        Result r = run(passes);
        EXPECT_EQ(r.band, c.band) << c.name;
        EXPECT_EQ(r.centre, 255) << c.name << ": the inside keeps its colour";
    }
}

TEST_F(DarkenEdges, NothingEnabledChangesNothing) {
    EngineDarkenEdgesPass passes[2];
    Result r = run(passes);
    EXPECT_EQ(r.centre, 0);
    EXPECT_EQ(r.band, 16);  // the target stays transparent
}

// Size 2 gives the sharp band of 1 + 2 × 2 = 5. A blurSize of 0.4 leaves that band and the black
// edge as they are, while 3 lets some of the paint's white through at x = 16.
TEST_F(DarkenEdges, ABlurSoftensTheBandAndTooSmallABlurIsSkipped) {
    EngineDarkenEdgesPass passes[2];
    passes[0].enabled = true, passes[0].size = 2, passes[0].blurMultiplier = 1;
    passes[0].blurSize = 0.4f;
    Result sharp = run(passes);
    EXPECT_EQ(sharp.band, 5);
    EXPECT_EQ(sharp.edge, 0);
    passes[0].blurSize = 3;
    Result soft = run(passes);
    EXPECT_GT(soft.edge, 0) << "blurred, the band thins out at the paint's edge";
    EXPECT_EQ(soft.centre, 255);
    // The expected radius is about 1.652. The tolerance of 1e-9 is finer than float spacing at
    // that size, so the comparison expects double precision.
    EXPECT_NEAR(darkenEdgesBlurRadius(1, 3), std::sqrt(5.5 * 5.5 / 11.082527), 1e-9);
}

// Restricted to the paint's box, the work gives the whole layer's result pixel for
// pixel and leaves the rest of the target alone: an off-centre disc of half-covered
// paint over a coloured target, at scale 1 and 2, one pass and the two blurred,
// noisy passes of a watercolour.
TEST_F(DarkenEdges, ARegionGivesTheWholeLayersResult) {
    constexpr int kSide = 128;
    // Returns the whole target after one darkening. A null region means the whole layer, so two
    // calls that differ just in the region can be compared byte by byte.
    auto darken = [&](const EngineDarkenEdgesPass passes[2], float scale, const EngineDarkenEdgesRegion* region) {
        std::vector<uint8_t> out(kSide * kSide * 4);
        canvasSynchronized(canvas, [&] {
            const float clear[4] = {0, 0, 0, 0};
            std::vector<uint8_t> paint(out.size(), 0), colour(out.size(), 0), backdrop(out.size(), 0);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    uint8_t* at = &paint[(y * kSide + x) * 4];
                    // The strict comparison makes the disc span x 23 to 57 and y 63 to 97. Each
                    // third column gets 128 in all four channels, which is half-covered white in
                    // premultiplied form.
                    if ((x - 40) * (x - 40) + (y - 80) * (y - 80) < 18 * 18) std::fill_n(at, 4, x % 3 ? 255 : 128);
                    uint8_t* c = &colour[(y * kSide + x) * 4];
                    c[0] = 40, c[1] = 90, c[2] = 160, c[3] = 255;
                    uint8_t* b = &backdrop[(y * kSide + x) * 4];
                    // The backdrop encodes its own position: x * 2 and y * 2 reach 254 at most, so
                    // they fit a byte and a misplaced pixel shows up.
                    b[0] = static_cast<uint8_t>(x * 2), b[1] = static_cast<uint8_t>(y * 2), b[2] = 200, b[3] = 255;
                }
            EngineLayer* S = layerCreate(GL_RGBA, clear, paint.data(), false, kSide, kSide, scale);
            EngineLayer* O = layerCreate(GL_RGBA, clear, colour.data(), false, kSide, kSide, scale);
            EngineLayer* T = layerCreate(GL_RGBA, clear, backdrop.data(), false, kSide, kSide, scale);
            // Reseeding before each call gives anything drawn from std::rand the same sequence in
            // both runs, so random noise cannot make them differ.
            std::srand(7);
            darkenEdges(passes, S, O, T, region);
            layerReadPixels(T, 0, 0, kSide, kSide, out.data());
            for (EngineLayer* layer : {S, O, T}) layerFree(layer);
        });
        return out;
    };
    // Covers x 22 to 57 and y 62 to 97, so it holds the whole disc. A smaller box would cut paint
    // off and the two results would rightly differ.
    const EngineDarkenEdgesRegion box{22, 62, 36, 36};
    for (float scale : {1.f, 2.f})
        for (bool watercolour : {false, true}) {
            EngineDarkenEdgesPass passes[2];
            passes[0].enabled = true, passes[0].size = 3, passes[0].blurSize = 2, passes[0].blurMultiplier = 1;
            passes[0].opacity = 0.7f;
            if (watercolour) {
                passes[0].noise = 0.9f, passes[0].noiseFile = "grains/Perlin3c.png";
                passes[1].enabled = true, passes[1].size = 0, passes[1].blurSize = 12, passes[1].blurMultiplier = 2;
                passes[1].noise = 0.9f, passes[1].noiseFile = "grains/Perlin Hard Light.png";
                passes[1].opacity = 0.9f;
            }
            std::vector<uint8_t> whole = darken(passes, scale, nullptr), restricted = darken(passes, scale, &box);
            int outside = 0, differing = 0, painted = 0;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    size_t at = (y * kSide + x) * 4;
                    bool inside = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
                    // Compares against the backdrop formula rather than the other run, so a change
                    // that both runs made outside the box would still be noticed.
                    if (!inside && (restricted[at] != x * 2 || restricted[at + 1] != y * 2 || restricted[at + 2] != 200))
                        ++outside;
                    if (!std::equal(&whole[at], &whole[at] + 4, &restricted[at])) ++differing;
                    // Blue is 200 throughout the backdrop, so another value means paint landed
                    // there. Without this count two untouched targets would pass as equal; the
                    // disc holds roughly 1,000 pixels.
                    if (inside && whole[at + 2] != 200) ++painted;
                }
            EXPECT_GT(painted, 500) << "the paint reached the target";
            EXPECT_EQ(outside, 0) << "scale " << scale << (watercolour ? ", two passes" : ", one pass");
            EXPECT_EQ(differing, 0) << "scale " << scale << (watercolour ? ", two passes" : ", one pass");
        }
}

}  // namespace
