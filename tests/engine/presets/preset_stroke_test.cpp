/*
 * Draws whole strokes on a small canvas and judges them by the layer's bytes, before and after
 * drying and undo. event() turns a paper position into a touch, and drawStroke() makes the preset
 * the active tool and feeds it a beginning, moves and an end. Paint may still be wet when a stroke
 * ends, so tests that look for it at given places call canvasDry first. Presets are reached in two
 * ways: through the canvas's tool slots, which keep them, or through a load that the test itself
 * must release.
 */
#include "../undo/UndoFixture.h"
#include "PresetTestSupport.h"

#include "engine/brushes/BrushRandom.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/presets/PresetSettings.h"
#include "engine/presets/PresetStroke.h"
#include "engine/tools/CanvasTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace lumigra::testing {
namespace {

// Builds on the undo fixture for its canvas, layer bytes and undo stack, and adds what a stroke
// needs: a selected layer, touches in paper coordinates and a fixed random sequence.
class PresetStroke : public UndoFixture {
protected:
    void SetUp() override
    {
        // The sizes must be set before the base SetUp, which prepares the canvas from them. Paper
        // and window are equally large.
        paperWidth = 128;
        paperHeight = 96;
        windowWidth = 128;
        windowHeight = 96;
        UndoFixture::SetUp();
        // Brushes may scatter their dabs at random. A held seed makes a stroke come out the same
        // on each run, so the pixel limits below do not pass or fail by chance.
        brushRandomSeed(7);
        brushRandomHoldSeed(true);
        canvasSynchronized(canvas, [&] {
            canvasCreateLayer(canvas, 0);
            canvasSelectLayer(canvas, 0);
        });
        layer = canvasGetLayer(canvas, 0);
    }

    void TearDown() override
    {
        // A test that stopped in the middle of a stroke can leave its tool here. It has to be
        // released while the canvas still exists, so before the base TearDown.
        canvasSynchronized(canvas, [&] {
            presetRelease(canvas->activeTool);
            canvas->activeTool = nullptr;
        });
        // The seed is not tied to this canvas, so a hold left in place would carry over into later
        // tests.
        brushRandomHoldSeed(false);
        UndoFixture::TearDown();
    }

    EngineTouchEvent event(float paperX, float paperY, int32_t phase, uint64_t time, float force)
    {
        EngineTouchEvent touch{};
        touch.canvas = canvas;
        touch.kind = kTouchKindPencil;
        touch.phase = phase;
        touch.timestamp = time;
        // Touches carry view coordinates, while the tests think in paper pixels.
        canvasPaperToView(canvas, paperX, paperY, &touch.x, &touch.y);
        touch.force = force;
        touch.altitude = 1.2f;
        touch.azimuthX = 1.0f;
        return touch;
    }

    // A horizontal stroke across the middle of the paper, as the drawing state feeds it.
    void drawStroke(EnginePreset* preset, float fromX, float toX, float y, float startForce, float endForce)
    {
        canvasSynchronized(canvas, [&] {
            // The active tool takes a reference of its own, released again below, so the caller's
            // reference is untouched and the preset can be used after the stroke.
            presetRetain(preset);
            canvas->activeTool = preset;
            const int steps = 24;
            // 25 samples over 24 steps: the first begins the stroke, the last ends it and the 23
            // between are moves. Position and force both run evenly from start to end.
            for (int step = 0; step <= steps; ++step) {
                const float t = static_cast<float>(step) / steps;
                const int32_t phase = step == 0 ? kTouchBegan : (step == steps ? kTouchEnded : kTouchMoved);
                EngineTouchEvent touch = event(fromX + t * (toX - fromX), y, phase, 1'000'000 + step * 16'667,
                                               startForce + t * (endForce - startForce));
                if (phase == kTouchBegan)
                    presetBeginStroke(preset, &touch);
                else if (phase == kTouchMoved)
                    presetMoveStroke(preset, &touch);
                else
                    presetEndStroke(preset, &touch);
            }
            presetRelease(canvas->activeTool);
            canvas->activeTool = nullptr;
        });
    }

    // Rows of the layer read back top-down.
    int alphaAt(const std::vector<uint8_t>& pixels, int x, int topDownY) const
    {
        // The bytes start with the bottom row: on a paper 96 high, the top row 0 is stored as row
        // 95.
        const int row = paperHeight - 1 - topDownY;
        return pixels[(static_cast<size_t>(row) * paperWidth + x) * 4 + 3];
    }

    void release(EnginePreset* preset)
    {
        canvasSynchronized(canvas, [&] { presetRelease(preset); });
    }

    // Borrowed from the canvas, so the fixture does not free it.
    EngineLayer* layer = nullptr;
};

const char* kDrawingPresets[] = {
    "xmls/pen.01.xml",    "xmls/pencil.01.xml",     "xmls/marker.01.xml",     "xmls/brush.01.xml",
    "xmls/pastel.01.xml", "xmls/watercolor.06.xml", "xmls/airbrush.01.xml",   "xmls/marker.pattern.xml",
    "xmls/pixelator.01.xml",
};

TEST_F(PresetStroke, EveryBuiltInPresetLoadsWithoutWarnings)
{
    // Goes through the directory itself, so a preset added there is covered without a change here.
    // Each entry must be a preset file, as any other would fail to load.
    for (const auto& entry : std::filesystem::directory_iterator(resourceGetRoot() + "/xmls")) {
        const std::string name = "xmls/" + entry.path().filename().string();
        SCOPED_TRACE(name);
        CapturedLog log;
        EnginePreset* preset = canvasSynchronized(canvas, [&] { return presetLoad(canvas, name.c_str()); });
        ASSERT_NE(preset, nullptr);
        EXPECT_NE(presetGetTipName(preset), nullptr);
        // Reports each logged line as a failure of its own, so one run shows all the complaints
        // about a file.
        for (const std::string& line : log.lines())
            ADD_FAILURE() << line;
        release(preset);
    }
}

// Each drawing tool paints along its path and nowhere far from it; undoing the stroke
// gives back the layer byte for byte.
TEST_F(PresetStroke, BuiltInPresetsPaintAlongThePathAndUndoRestoresTheLayer)
{
    for (const char* name : kDrawingPresets) {
        SCOPED_TRACE(name);
        // Taken anew for each preset, as the state that undo has to return to.
        const std::vector<uint8_t> before = bytes(layer);
        // Through the tool slots, so drying finds the tool of wet paint.
        canvasSetTool(canvas, name, kToolSlotFinger | kToolSlotStylus);
        // The slot keeps this preset, so it is not released here; clearing the slots at the end of
        // the round lets it go.
        EnginePreset* preset = canvasGetStylusTool(canvas);
        ASSERT_NE(preset, nullptr);
        canvasSynchronized(canvas, [&] { presetSetColor(preset, 0.1f, 0.2f, 0.6f); });
        drawStroke(preset, 24, 104, 48, 0.6f, 0.6f);
        canvasSynchronized(canvas, [&] { canvasDry(canvas); });
        const std::vector<uint8_t> after = bytes(layer);

        int alongPath = 0;
        // 18 columns, from 6 pixels after the start of the stroke to 6 before its end. In each,
        // the strongest of the nine rows around y = 48 counts, so a tip that scatters or has grain
        // need not hit the centre line.
        for (int x = 30; x <= 98; x += 4) {
            int strongest = 0;
            for (int y = 44; y <= 52; ++y)
                strongest = std::max(strongest, alphaAt(after, x, y));
            alongPath += strongest > 0 ? 1 : 0;
        }
        // 12 of 18 leaves room for tools whose marks are spaced or patterned, but not for a stroke
        // that breaks off.
        EXPECT_GE(alongPath, 12) << "the stroke left gaps along its path: " << alongPath << " total " << std::count_if(after.begin(), after.end(), [](uint8_t v) { return v != 0; });
        // These rows lie at least 43 pixels from the path, beyond the reach of the widest of these
        // tools.
        for (int y : {0, 4, 91, 95})
            for (int x = 0; x < paperWidth; x += 3)
                ASSERT_EQ(alphaAt(after, x, y), 0) << "paint far from the path at " << x << ", " << y;

        EXPECT_TRUE(stack->undo());
        EXPECT_EQ(bytes(layer), before) << "undo did not restore the layer";
        canvasSetTool(canvas, nullptr, kToolSlotFinger | kToolSlotStylus);
        // Emptied so that the next tool's undo finds its own stroke and nothing from this round.
        stack->undoStack.clear();
        stack->redoStack.clear();
    }
}

// A watercolour dries with its pigment gathered at the edges: across the stroke, the
// paint near either edge is darker than in the middle (the same paint without the
// darkening is darkest in the middle). Paper away from the stroke keeps its bytes, and
// undo gives the layer back byte for byte.
TEST_F(PresetStroke, WatercolourDriesWithDarkerEdges)
{
    // Opaque white gives red its highest value, so thicker blue paint shows as a lower red. This
    // comes before the copy, which must include the white.
    fill(layer, {255, 255, 255, 255});
    const std::vector<uint8_t> before = bytes(layer);
    canvasSetTool(canvas, "xmls/watercolor.06.xml", kToolSlotFinger | kToolSlotStylus);
    EnginePreset* preset = canvasGetStylusTool(canvas);
    ASSERT_NE(preset, nullptr);
    ASSERT_TRUE(presetHasDarkenEdges(preset));
    canvasSynchronized(canvas, [&] { presetSetColor(preset, 0.1f, 0.3f, 0.7f); });
    drawStroke(preset, 24, 104, 48, 0.8f, 0.8f);
    canvasSynchronized(canvas, [&] { canvasDry(canvas); });
    const std::vector<uint8_t> after = bytes(layer);

    // Red falls as the blue paint thickens. Down each column, the paint's rims (a few
    // pixels in from where it starts and ends) against its middle.
    auto red = [&](int x, int y) { return after[(static_cast<size_t>(paperHeight - 1 - y) * paperWidth + x) * 4]; };
    // Four columns, 40, 56, 72 and 88, well inside the stroke and clear of its round ends.
    for (int x = 40; x <= 88; x += 16) {
        SCOPED_TRACE(x);
        // The two scans close in from the paper's edges to the first rows with a red of 200 or
        // less. In a column without paint, top runs to 96 and bottom stays at 95, so the
        // difference is -1 and the ASSERT below reports it.
        int top = 0, bottom = paperHeight - 1;
        while (top < paperHeight && red(x, top) > 200) ++top;
        while (bottom > top && red(x, bottom) > 200) --bottom;
        ASSERT_GT(bottom - top, 20) << "the stroke is missing";
        auto mean = [&](int from, int to) {
            int sum = 0;
            for (int y = from; y < to; ++y) sum += red(x, y);
            return sum / (to - from);
        };
        const int middle = (top + bottom) / 2;
        // Each mean covers six rows. The rim's rows start two pixels in, past the soft outer edge,
        // and must be darker than the middle by more than 5 levels of 255.
        EXPECT_LT(mean(top + 2, top + 8), mean(middle - 3, middle + 3) - 5);
        EXPECT_LT(mean(bottom - 7, bottom - 1), mean(middle - 3, middle + 3) - 5);
    }
    // Away from the stroke the paper keeps every byte.
    for (int y : {0, 8, 16, 80, 88, 95})
        for (int x = 0; x < paperWidth; ++x) {
            // Offset of the pixel's first byte; all four channels are compared, not only alpha.
            const size_t at = (static_cast<size_t>(paperHeight - 1 - y) * paperWidth + x) * 4;
            ASSERT_TRUE(std::equal(&after[at], &after[at] + 4, &before[at])) << "changed at " << x << ", " << y;
        }
    EXPECT_TRUE(stack->undo());
    EXPECT_EQ(bytes(layer), before) << "undo did not restore the layer";
    canvasSetTool(canvas, nullptr, kToolSlotFinger | kToolSlotStylus);
}

// Wet paint whose preset has its darkened edges switched off is merged plainly when it
// dries, not dropped.
TEST_F(PresetStroke, WetPaintWithoutDarkenedEdgesStillDries)
{
    canvasSetTool(canvas, "xmls/watercolor.06.xml", kToolSlotFinger | kToolSlotStylus);
    EnginePreset* preset = canvasGetStylusTool(canvas);
    ASSERT_NE(preset, nullptr);
    canvasSynchronized(canvas, [&] { presetSetDarkenEdges(preset, false); });
    ASSERT_FALSE(presetHasDarkenEdges(preset));
    drawStroke(preset, 24, 104, 48, 0.8f, 0.8f);
    canvasSynchronized(canvas, [&] { canvasDry(canvas); });
    const std::vector<uint8_t> after = bytes(layer);
    // The middle of the stroke: x runs from 24 to 104, so 64 is halfway.
    EXPECT_GT(alphaAt(after, 64, 48), 100);
    canvasSetTool(canvas, nullptr, kToolSlotFinger | kToolSlotStylus);
}

TEST_F(PresetStroke, RisingPressureWidensAPencilStroke)
{
    EnginePreset* preset = canvasSynchronized(canvas, [&] { return presetLoad(canvas, "xmls/pencil.01.xml"); });
    ASSERT_NE(preset, nullptr);
    // Without this the force of the touches might not count, and the two ends could come out
    // alike.
    canvasSetIntParameter(canvas, "PressureEnabled", 1);
    canvasSynchronized(canvas, [&] { presetSetColor(preset, 0, 0, 0); });
    drawStroke(preset, 16, 112, 48, 0.15f, 1.0f);
    canvasSynchronized(canvas, [&] { canvasDry(canvas); });
    const std::vector<uint8_t> pixels = bytes(layer);
    // Counts the pixels with an alpha above 24 in a band of columns over the full height, so
    // fainter traces at the edges do not add to the width.
    const auto coverage = [&](int fromX, int toX) {
        int covered = 0;
        for (int x = fromX; x < toX; ++x)
            for (int y = 0; y < paperHeight; ++y)
                covered += alphaAt(pixels, x, y) > 24 ? 1 : 0;
        return covered;
    };
    // Both bands are 20 columns wide, so their counts can be compared. The force runs from about
    // 0.22 to 0.40 in the left one and from about 0.75 to 0.93 in the right one.
    EXPECT_GT(coverage(84, 104), coverage(24, 44));
    release(preset);
}

// The first speed sample of a stroke may arrive at the same instant as its start: the
// width it gives must stay finite.
TEST_F(PresetStroke, SamplesAtTheStartInstantKeepTheStrokeFinite)
{
    EnginePreset* preset = canvasSynchronized(canvas, [&] { return presetLoad(canvas, "xmls/pen.01.xml"); });
    ASSERT_NE(preset, nullptr);
    canvasSynchronized(canvas, [&] {
        // No reference is taken here, unlike in drawStroke. The slot must therefore be cleared
        // before the test releases the preset, or TearDown would release it a second time.
        canvas->activeTool = preset;
        EngineTouchEvent began = event(20, 20, kTouchBegan, 5'000'000, 0.5f);
        presetBeginStroke(preset, &began);
        for (float x : {20.0f, 40.0f, 60.0f}) {
            // The moves share the timestamp of the start while x goes from 20 to 60, so a speed
            // taken as distance over time would divide by zero.
            EngineTouchEvent moved = event(x, 20, kTouchMoved, 5'000'000, 0.5f);
            presetMoveStroke(preset, &moved);
        }
        EngineTouchEvent ended = event(60, 20, kTouchEnded, 5'000'001, 0.5f);
        presetEndStroke(preset, &ended);
        canvas->activeTool = nullptr;
        EXPECT_TRUE(std::isfinite(presetGetBrushDisplayWidth(preset, true)));
    });
    release(preset);
}

// Presets whose values once made a stroke step forever (a tiny flow, a tiny cell) or
// allocate without bound: read, they draw a stroke that ends and changes the paper.
TEST_F(PresetStroke, HostilePresetsStillDrawStrokesThatEnd)
{
    // One document for each kind of tool: a smudge, a pixelator and a brush.
    const char* documents[] = {
        R"(<Preset><Smudge width="10000" flow="1e-7" positionJitter="-2147483648"/></Preset>)",
        R"(<Preset><Pixelator width="0.0001" color.a="1" shader="colorShader" blendSrcFactor="1" blendDstFactor="771"/></Preset>)",
        R"(<Preset><Brush brushWidth="8" color.a="1" flow="1e-9" squash="0" jittersFlow="1e-30" positionJitter="1e30"
               brushName="dabs/ink.mipmap0.png" shader="coloredPremultipliedAlphaOnlyShader" blendSrcFactor="1"
               blendDstFactor="771"/></Preset>)",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        // Paint to smudge.
        EnginePreset* pen = canvasSynchronized(canvas, [&] { return presetLoad(canvas, "xmls/pen.01.xml"); });
        drawStroke(pen, 10, 118, 48, 0.8f, 0.8f);
        release(pen);
        // Copied after the pen stroke, so a difference below comes from the preset under test and
        // not from the pen.
        const std::vector<uint8_t> before = bytes(layer);
        EnginePreset* preset = canvasSynchronized(canvas, [&] {
            return presetCreateFromXML(canvas, reinterpret_cast<const uint8_t*>(document), std::strlen(document));
        });
        ASSERT_NE(preset, nullptr);
        drawStroke(preset, 20, 100, 40, 0.5f, 1.0f);
        release(preset);
        EXPECT_NE(bytes(layer), before);
    }
}

TEST_F(PresetStroke, StrokesWithoutAToolWarnTheHost)
{
    // A lambda without captures can count only into a variable with static storage.
    static int warnings = 0;
    // Starts from the host's own callbacks and replaces just the warning, so the canvas keeps the
    // others it draws with.
    EngineCallbacks callbacks = host->drawableCallbacks();
    callbacks.warn = [](EngineWarning* warning) { warnings += warning->code == 1 ? 1 : 0; };
    canvasSetCallbacks(canvas, host.get(), &callbacks);
    canvasSynchronized(canvas, [&] {
        EngineTouchEvent began = event(20, 20, kTouchBegan, 1, 0.5f);
        presetBeginStroke(nullptr, &began);
        presetMoveStroke(nullptr, &began);
        presetEndStroke(nullptr, &began);
        presetTapAt(nullptr, &began);
    });
    // The four calls without a tool add up to two warnings of code 1, so not each of them warns
    // the host.
    EXPECT_EQ(warnings, 2);
}

} // namespace
} // namespace lumigra::testing
