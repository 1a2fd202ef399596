// Exact output of the stamping path. Batching, vertex layout and GL state handling may
// change for speed, but what lands in the layer must not: each case draws a fixed stroke
// and compares a checksum of every byte of the layer with the one recorded when the
// path was known good. A mismatch prints the new checksum; record it only when the
// drawing is meant to change (a new dab generator, a shader fix), never to make a
// speed change pass.

#include "BrushFixture.h"

#include "engine/brushes/Brush.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>

namespace {

using lumigra::testing::BrushFixture;

int mirrorAcross64(EngineCanvas*, const EngineBrushStamp& stamp, EngineBrushStamp* copies, int)
{
    copies[0] = stamp;
    EngineBrushStamp mirrored = stamp;
    mirrored.centre[0] = 128 - stamp.centre[0];
    for (auto& corner : mirrored.corners) corner[0] = 128 - corner[0];
    mirrored.orientationKept = 0;
    copies[1] = mirrored;
    return 2;
}

struct OutputCase {
    const char* name;
    uLong checksum;
    std::function<void(Brush*)> configure;
    bool mirrored = false;
    bool tap = false;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

// A soft dab a quarter of its radius apart, with partial and full batches, flushed every
// few segments as frames do.
void softRound(Brush* brush, float width)
{
    brushSetWidth(brush, width);
    brush->flow = 0.125f;
    const float colour[4] = {0.1f, 0.2f, 0.6f, 0.5f};
    brushSetColor(brush, colour);
    brushSetBrushName(brush, width <= 8 ? "brushDab:1" : "brushDab:2", 1);
}

class BrushOutput : public BrushFixture, public ::testing::WithParamInterface<OutputCase> {
protected:
    void TearDown() override
    {
        if (brush) canvasSynchronized(canvas, [&] { brushFree(brush); });
        BrushFixture::TearDown();
    }

    Brush* brush = nullptr;
};

TEST_P(BrushOutput, LayerBytesMatchTheRecordedStroke)
{
    const OutputCase& c = GetParam();
    canvasSynchronized(canvas, [&] {
        brush = brushCreate();
        lumigra::testing::configureTestBrush(canvas, brush, 8, 0.125f, 0.5f);
        c.configure(brush);
    });
    if (c.mirrored) brushInstallSymmetricDabs(mirrorAcross64);
    onTarget([&] {
        brush->beginStroke();
        if (c.tap) {
            brush->drawTap(EngineBrushTap{40, 50, 1, nullptr});
        } else {
            // A wave of short segments, as pen samples arrive.
            float x0 = 6, y0 = 48;
            for (int i = 1; i <= 80; ++i) {
                const float x1 = 6 + 1.4f * static_cast<float>(i);
                const float y1 = 48 + 30 * std::sin(static_cast<float>(i) / 12);
                brush->drawSegment(segment(x0, y0, x1, y1));
                x0 = x1;
                y0 = y1;
                if (i % 7 == 0) brush->flush(EngineBrushFlush{1, 0, 0, nullptr});
            }
            // One long segment: more stamps than a batch holds in a single call.
            brush->drawSegment(segment(x0, y0, x0 - 100, y0 - 20));
        }
        brush->flush(EngineBrushFlush{1, 0, 0, nullptr});
        brush->endStroke();
        brush->flush(EngineBrushFlush{1, 0, 0, nullptr});
    });
    const std::vector<uint8_t> image = pixels(target);
    size_t painted = 0;
    for (size_t i = 3; i < image.size(); i += 4) painted += image[i] != 0 ? 1 : 0;
    ASSERT_GT(painted, 200u) << "the stroke left too little to compare";
    const uLong checksum = crc32(crc32(0, nullptr, 0), image.data(), static_cast<uInt>(image.size()));
    char shown[16];
    std::snprintf(shown, sizeof shown, "0x%08lx", checksum);
    EXPECT_EQ(checksum, c.checksum) << c.name << ": the layer's bytes are now " << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, BrushOutput,
    ::testing::Values(
        OutputCase{"softSmall", 0x0dcfe2e7, [](Brush* b) { softRound(b, 8); }},
        OutputCase{"softMedium", 0x4fb54a12, [](Brush* b) { softRound(b, 16); }},
        OutputCase{"hardOverBatch", 0x3b46e477,
                   [](Brush* b) {
                       // Stamps half a unit apart: well over a batch per long segment.
                       b->flow = 0.05f;
                   }},
        OutputCase{"orientedSquashed", 0x2250121b,
                   [](Brush* b) {
                       softRound(b, 12);
                       b->oriented = 1;
                       b->period = 4;
                       b->squash = 0.4f;
                       brushSetRotation(b, 0.3f);
                   }},
        OutputCase{"mirroredCopies", 0x3b549855, [](Brush* b) { softRound(b, 10); }, true},
        OutputCase{"jittered", 0xcbf845fa,
                   [](Brush* b) {
                       softRound(b, 10);
                       b->angleJitter = 0.5f;
                       b->opacityJitter = 0.6f;
                       b->sizeJitter = 0.5f;
                       b->positionJitter = 0.3f;
                   }},
        OutputCase{"maximumEquation", 0x857e133e,
                   [](Brush* b) {
                       softRound(b, 10);
                       b->blendEquation = 32776;
                       b->blendDstFactor = GL_ONE;
                   }},
        OutputCase{"textured", 0x5f1d0ae2,
                   [](Brush* b) {
                       softRound(b, 10);
                       b->setShader("texturedPremultipliedAlphaOnlyShader");
                       brushSetTextureName(b, "grains/Perlin3c.png");
                       brushSetTextureScale(b, 1.5f);
                       b->textureSettings.textureBlendFactor = 0.85f;
                   }},
        OutputCase{"tap", 0x5c018b9e,
                   [](Brush* b) {
                       softRound(b, 14);
                       b->tap.width = 20;
                   },
                   true, true}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

}  // namespace
