#include "../core/EngineTestHost.h"

#include "engine/edges/DarkenEdges.h"
#include "engine/layers/EngineLayer.h"

#include <cmath>

namespace {

using lumigra::testing::CanvasFixture;

// White paint on a 64 × 64 layer, an opaque square from 16 to 47 on both axes, its
// edges darkened with black (multiply) into a transparent target.
class DarkenEdges : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        canvasResize(canvas, 64, 64);
    }

    // Darkened pixels counted inwards from the square's left edge along the middle row,
    // and the target's pixel at the square's centre.
    struct Result {
        int band;
        uint8_t centre;
        uint8_t edge;
    };

    Result run(EngineDarkenEdgesPass passes[2]) {
        Result result{};
        canvasSynchronized(canvas, [&] {
            const float clear[4] = {0, 0, 0, 0};
            std::vector<uint8_t> paint(64 * 64 * 4, 0), black(64 * 64 * 4, 0);
            for (int y = 16; y < 48; ++y)
                for (int x = 16; x < 48; ++x) std::fill_n(paint.begin() + (y * 64 + x) * 4, 4, 255);
            for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
            EngineLayer* S = layerCreate(GL_RGBA, clear, paint.data(), false, 64, 64, 1);
            EngineLayer* O = layerCreate(GL_RGBA, clear, black.data(), false, 64, 64, 1);
            EngineLayer* T = layerCreate(GL_RGBA, clear, nullptr, false, 64, 64, 1);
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
    EXPECT_NEAR(darkenEdgesBlurRadius(1, 3), std::sqrt(5.5 * 5.5 / 11.082527), 1e-9);
}

}  // namespace
