// Frames on a drawable that keeps its pixels redraw only what changed. Whatever they
// leave must be, byte for byte, what drawing the whole window would give.

#include "EngineTestHost.h"

#include "engine/input/EngineInputEvents.h"
#include "engine/overlays/CanvasCursor.h"
#include "engine/overlays/Cursor.h"
#include "engine/presets/PresetSettings.h"
#include "engine/selection/Selection.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/sticker/EngineSticker.h"
#include "engine/tools/CanvasTools.h"

#include <GLES2/gl2.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using lumigra::testing::CanvasFixture;

constexpr int kPaperWidth = 64;
constexpr int kPaperHeight = 48;

struct ViewPlacement {
    const char* name;
    float centreX, centreY, width, height, rotation;
};

// Upright at one view pixel per paper pixel (drawn without filtering), turned and
// scaled (linear filtering reaches into neighbours), and zoomed in.
const ViewPlacement kPlacements[] = {
    {"upright", 48, 36, kPaperWidth, kPaperHeight, 0},
    {"turned", 50.5f, 37.25f, 83.3f, 62.5f, 0.35f},
    {"zoomed", 40, 30, 3 * kPaperWidth, 3 * kPaperHeight, 0},
};

void PrintTo(const ViewPlacement& placement, std::ostream* out) { *out << placement.name; }

class PartialFrames : public CanvasFixture {
protected:
    void SetUp() override {
        windowWidth = 96;
        windowHeight = 72;
        CanvasFixture::SetUp();
        canvasSetTimeSource(canvas, [this] { return now; });
        canvasResize(canvas, kPaperWidth, kPaperHeight);
        canvasSetBackgroundColor(canvas, 0.2f, 0.3f, 0.4f, 1);
        for (uint32_t i = 0; i < 3; ++i) {
            EngineLayer* layer = canvasCreateLayer(canvas, i);
            paintPattern(layer, static_cast<int>(i));
            canvasSetLayerOpacity(canvas, i, 0.8f);
        }
        canvasSelectLayer(canvas, 2);
    }

    void place(const ViewPlacement& p) { canvasSetTransform(canvas, p.centreX, p.centreY, p.width, p.height, p.rotation); }

    // Every pixel different from its neighbours, so a pixel drawn from stale or wrongly
    // filtered texels shows.
    void paintPattern(EngineLayer* layer, int seed) {
        canvasSynchronized(canvas, [&] {
            std::vector<uint8_t> pixels(static_cast<size_t>(kPaperWidth) * kPaperHeight * 4);
            for (int y = 0; y < kPaperHeight; ++y)
                for (int x = 0; x < kPaperWidth; ++x) {
                    uint8_t* p = &pixels[(static_cast<size_t>(y) * kPaperWidth + x) * 4];
                    const bool opaque = (x / 8 + y / 8 + seed) % 3 != 0;
                    const uint8_t a = opaque ? 255 : 0;
                    p[0] = static_cast<uint8_t>((x * 37 + y * 11 + seed * 60) & a);
                    p[1] = static_cast<uint8_t>((x * 5 + y * 29 + seed * 90) & a);
                    p[2] = static_cast<uint8_t>((x * 17 + y * 3 + seed * 30) & a);
                    p[3] = a;
                }
            layerWritePixels(layer, pixels.data());
        });
        canvasSetNeedsDisplayInRect(canvas, 0, 0, -1, -1);
    }

    void frame() {
        now += 16'667;
        canvasDrawFrame(canvas);
    }

    // The drawable as this frame left it must equal the whole window drawn again from
    // the same state (the clock stands still, so nothing moves in between).
    void expectLikeWholeFrame(const std::string& step) {
        const std::vector<uint8_t> partial = host->readFrame();
        canvasInvalidateDrawable(canvas);
        canvasDrawFrame(canvas);
        const std::vector<uint8_t> whole = host->readFrame();
        ASSERT_EQ(partial.size(), whole.size());
        for (size_t i = 0; i < partial.size(); i += 4)
            if (!std::equal(partial.begin() + i, partial.begin() + i + 4, whole.begin() + i)) {
                const size_t pixel = i / 4;
                ADD_FAILURE() << step << ": first stale pixel at (" << pixel % windowWidth << ", "
                              << pixel / windowWidth << ")";
                return;
            }
    }

    void expectPartial(const std::string& step) {
        EXPECT_FALSE(canvas->frameMemory.drewWhole) << step << " should not need the whole window";
    }

    uint64_t timestamp() const { return static_cast<uint64_t>(now); }

    // Wide lines, so an outline's box must take in half the line on either side.
    void lasso(float left, float top, float right, float bottom, float lineWidth = 3) {
        canvasSynchronized(canvas, [&] {
            selectionFree(canvas->selection);
            canvas->selection = selectionCreate(1, lineWidth);
            const float points[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
            selectionBegin(canvas->selection, points[0], 1);
            selectionAddPoints(canvas->selection, points[1], 1);
            selectionAddPoints(canvas->selection, points[2], 1);
            selectionClose(canvas->selection, points[3], 1);
        });
    }

    void dropLasso() {
        canvasSynchronized(canvas, [&] {
            selectionFree(canvas->selection);
            canvas->selection = nullptr;
        });
    }

    int64_t now = 1'000'000'000;
};

class PartialFrameSequence : public PartialFrames, public ::testing::WithParamInterface<ViewPlacement> {};

TEST_P(PartialFrameSequence, EveryFrameEqualsTheWholeWindowDrawnAgain) {
    place(GetParam());
    frame();
    EXPECT_TRUE(canvas->frameMemory.drewWhole) << "the first frame draws everything";
    expectLikeWholeFrame("first frame");

    // A pencil stroke: each move recomposes a little of the paper.
    canvasSetTool(canvas, "xmls/pencil.01.xml", kToolSlotFinger | kToolSlotStylus);
    canvasSynchronized(canvas, [&] { presetSetColor(canvasGetStylusTool(canvas), 0.9f, 0.1f, 0.2f); });
    frame();
    float x = 30, y = 30;
    canvasPencilTouchBegan(canvas, "pen", timestamp(), x, y, 0.5f, 1.2f, 1, 0);
    frame();
    for (int move = 0; move < 6; ++move) {
        x += 4, y += (move % 2 ? -3.0f : 2.5f);
        canvasPencilTouchMoved(canvas, "pen", timestamp(), x, y, 0.7f, 1.2f, 1, 0);
        frame();
        expectPartial("stroke move " + std::to_string(move));
        expectLikeWholeFrame("stroke move " + std::to_string(move));
    }
    canvasPencilTouchEnded(canvas, "pen", timestamp(), x, y, 0.7f, 1.2f, 1, 0);
    frame();
    expectLikeWholeFrame("stroke end");

    // A brush cursor moving from one corner to the other, then a crosshair, then none.
    canvasSynchronized(canvas, [&] {
        EngineCursor* cursor = canvasReplaceCursor(canvas, kCursorBrush);
        cursorSetSize(cursor, 9);
        canvasMoveCursor(canvas, 15, 12);
    });
    frame();
    expectLikeWholeFrame("cursor shown");
    canvasSynchronized(canvas, [&] { canvasMoveCursor(canvas, 80, 60); });
    frame();
    expectPartial("cursor moved");
    expectLikeWholeFrame("cursor moved");
    canvasSynchronized(canvas, [&] { cursorSetSize(canvas->cursor, 2); });
    frame();
    expectLikeWholeFrame("crosshair");
    canvasSynchronized(canvas, [&] { canvasFreeCursor(canvas); });
    frame();
    expectLikeWholeFrame("cursor gone");

    // A lasso with marching ants that move with the clock, then taken away.
    lasso(20, 15, 50, 40);
    frame();
    expectPartial("lasso shown");
    expectLikeWholeFrame("lasso shown");
    frame();
    expectLikeWholeFrame("ants marched");
    dropLasso();
    frame();
    expectPartial("lasso hidden");
    expectLikeWholeFrame("lasso hidden");

    // A sticker cut from the layer (outlined by ants), moved and turned, then let go.
    lasso(25, 20, 45, 35);
    EngineSticker* sticker = canvasCutSelection(canvas);
    ASSERT_NE(sticker, nullptr);
    canvasSynchronized(canvas, [&] { stickerSetOutlineWidth(sticker, 3); });
    dropLasso();
    frame();
    expectLikeWholeFrame("sticker cut");
    canvasSetStickerTransform(canvas, 70, 50, 24, 18, 0.6f);
    frame();
    expectPartial("sticker moved");
    expectLikeWholeFrame("sticker moved");
    frame();
    expectLikeWholeFrame("sticker ants marched");
    canvasRemoveSticker(canvas);
    frame();
    expectLikeWholeFrame("sticker gone");

    // A layer hidden: its whole area recomposes.
    canvasSetLayerHidden(canvas, 1, true);
    frame();
    expectLikeWholeFrame("layer hidden");

    frame();
    expectPartial("nothing changed");
    EXPECT_TRUE(canvas->frameMemory.drawn.empty()) << "a frame with nothing new draws nothing";
    expectLikeWholeFrame("nothing changed");
}

INSTANTIATE_TEST_SUITE_P(Placements, PartialFrameSequence, ::testing::ValuesIn(kPlacements),
                         [](const ::testing::TestParamInfo<ViewPlacement>& info) { return std::string(info.param.name); });

// A mark put into the drawable far from anything the frame changes: a partial frame
// leaves it, a frame that must draw everything covers it.
class WholeFrameCauses : public PartialFrames {
protected:
    void markCorner() {
        canvasSynchronized(canvas, [&] {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, windowHeight - 2, 2, 2);  // the top-left corner
            glClearColor(1, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        });
    }
    bool markSurvived() {
        const std::vector<uint8_t> frame = host->readFrame();
        return frame[0] == 255 && frame[1] == 0 && frame[2] == 255;
    }
    // A small change far from the corner.
    void changeLittle() {
        EngineLayer* layer = canvasGetLayer(canvas, 2);
        canvasSynchronized(canvas, [&] { layerWritePixels(layer, std::vector<uint8_t>(kPaperWidth * kPaperHeight * 4, 90).data()); });
        canvasSetNeedsDisplayInRect(canvas, 40, 30, 3, 3);
    }
};

TEST_F(WholeFrameCauses, OnlyWhatCannotBeBoundedDrawsTheWholeWindow) {
    place(kPlacements[0]);
    struct Case {
        const char* name;
        std::function<void()> change;
        bool whole;
    };
    const Case cases[] = {
        {"a small paper change", [] {}, false},
        {"a view change", [&] { canvasSetTransform(canvas, 47, 36, kPaperWidth, kPaperHeight, 0); }, true},
        {"another background", [&] { canvasSetBackgroundColor(canvas, 0.5f, 0.3f, 0.4f, 1); }, true},
        {"a drawable the host re-made", [&] { canvasInvalidateDrawable(canvas); }, true},
        {"a drawable that keeps nothing", [&] { canvasSetDrawableKeepsContents(canvas, false); }, true},
        {"paper written outside the frame",
         [&] { canvasSynchronized(canvas, [&] { layerClear(canvas->paperLayer); }); }, true},
        {"a new window size", [&] { canvasSetWindowSize(canvas, windowWidth, windowHeight, 90, 70, 1, false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvasSetDrawableKeepsContents(canvas, true);
        place(kPlacements[0]);
        frame();
        frame();
        markCorner();
        changeLittle();
        c.change();
        frame();
        EXPECT_EQ(!markSurvived(), c.whole);
        EXPECT_EQ(canvas->frameMemory.drewWhole, c.whole);
        if (c.whole) expectLikeWholeFrame(c.name);
    }
}

TEST_F(WholeFrameCauses, WithoutKeptContentsEveryFrameIsWhole) {
    canvasSetDrawableKeepsContents(canvas, false);
    place(kPlacements[0]);
    frame();
    for (int i = 0; i < 3; ++i) {
        markCorner();
        changeLittle();
        frame();
        EXPECT_FALSE(markSurvived()) << "frame " << i;
        EXPECT_TRUE(canvas->frameMemory.drewWhole);
    }
}

}  // namespace
