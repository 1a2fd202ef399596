/*
 * Checks the canvas cursor in two settings. The Cursor tests create one directly, draw it into a
 * 16 × 16 layer and read back pixels, texture references, rotation and stretch. The CursorStates
 * test lets hovering and the space key create and remove the canvas's own cursor, then looks for
 * it in the finished frame. Calls that load or free images run inside canvasSynchronized, as the
 * drawing does.
 */
#include "OverlayTarget.h"
#include "../input/InteractionFixture.h"

#include "engine/brushes/Brush.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/overlays/Cursor.h"
#include "engine/textures/TextureCache.h"
#include "engine/tools/CanvasTools.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using lumigra::testing::OverlayFixture;

using BrushPtr = std::unique_ptr<Brush, void (*)(Brush*)>;

class Cursor : public OverlayFixture {
protected:
    // The cursor sits at (8, 8), the middle of the target, so the pixel checks below are offsets
    // from there.
    void SetUp() override {
        OverlayFixture::SetUp();
        cursor = cursorCreate(1);
        cursorSetPosition(cursor, 8, 8);
    }
    void TearDown() override {
        canvasSynchronized(canvas, [&] { cursorFree(cursor); });
        OverlayFixture::TearDown();
    }
    // The returned pointer owns the brush and gives it back through brushFree when the test's
    // scope ends.
    BrushPtr brush(const char* dabs) {
        BrushPtr made(brushCreate(), [](Brush* b) { brushFree(b); });
        canvasSynchronized(canvas, [&] { brushSetBrushName(made.get(), dabs, 1); });
        return made;
    }
    void draw() {
        drawInto([&] { cursorDraw(cursor, 0, 0, kSide, kSide); });
    }
    // A crosshair arm crosses column 7 or 8 above the gap.
    bool crosshairArmAt(int y) const { return at(7, y)[3] > 200 || at(8, y)[3] > 200; }
    EngineCursor* cursor = nullptr;
};

// Below the minimum dab size (10) the brush cursor is a crosshair with a gap of 4 and arms
// of 9 pixels; from it on, the dab's outline.
TEST_F(Cursor, SmallDabsShowACrosshairLargerOnesTheirOutline) {
    // Size times view scale is what meets the minimum of 10: 3 × 2 = 6 stays below it, 6 × 2 = 12
    // does not.
    struct Case { float size, viewScale; bool crosshair; };
    for (Case c : {Case{3, 2, true}, Case{6, 2, false}}) {
        cursorSetSize(cursor, c.size);
        cursorSetViewScale(cursor, c.viewScale);
        draw();
        // Row 1 lies 7 pixels above the centre, within an arm that runs from 4 to 13; row 6,
        // checked below, is only 2 above and falls in the gap.
        EXPECT_EQ(crosshairArmAt(1), c.crosshair) << "size " << c.size;
        EXPECT_EQ(at(8, 8)[3], 0) << "the centre stays clear";
        if (c.crosshair) {
            EXPECT_EQ(at(7, 6)[3] + at(8, 6)[3], 0) << "inside the gap";
            EXPECT_EQ(at(0, 0)[0], 0);
        }
    }
}

TEST_F(Cursor, UntexturedDabIsTheOutlineOfItsEllipse) {
    // With the default minimum of 10, a size of 6 would give the crosshair instead of the ring.
    cursor->minimumDabSize = 4;
    cursorSetSize(cursor, 6);  // a ring of radius 6 around (8, 8)
    draw();
    // This pixel's centre is (5.5, 0.5) from the cursor, about 5.5 away and so on the ring of 6.
    // Pixel (10, 9) is about 2.9 away, well inside, and (13, 13) about 7.8 away, past the ring but
    // still within the 12 × 12 quad around it.
    EXPECT_GT(at(13, 8)[3], 100);
    EXPECT_GT(at(8, 2)[3], 100);
    EXPECT_EQ(at(8, 8)[3], 0);
    EXPECT_EQ(at(10, 9)[3], 0);
    EXPECT_EQ(at(13, 13)[3], 0) << "outside the ring, inside its quad";
    EXPECT_EQ(at(13, 8)[0], 0) << "drawn in black";
}

TEST_F(Cursor, TipsLoadTheirImageExceptGeneratedDabs) {
    const char* dab = "dabs/round.hard.mipmap0.png";
    BrushPtr generated = brush("brushDab:0.5");
    BrushPtr textured = brush(dab);
    canvasSynchronized(canvas, [&] {
        // Read once both brushes exist, so that whatever they hold is part of the baseline and the
        // changes below are the cursor's own references.
        const uint32_t held = textureGetReferenceCount(dab);
        cursorSetTip(cursor, generated.get());
        EXPECT_EQ(cursor->texture, 0u);
        cursorSetTip(cursor, textured.get());
        EXPECT_NE(cursor->texture, 0u);
        EXPECT_EQ(cursor->textureWidth, static_cast<int32_t>(textureGetWidth(dab)));
        EXPECT_EQ(textureGetReferenceCount(dab), held + 1);
        cursorSetTip(cursor, textured.get());
        EXPECT_EQ(textureGetReferenceCount(dab), held + 1) << "the same tip is not loaded twice";
        // Clearing the tip gives the reference back: the count returns to the baseline.
        cursorSetTip(cursor, nullptr);
        EXPECT_EQ(cursor->texture, 0u);
        EXPECT_EQ(textureGetReferenceCount(dab), held);
    });
}

TEST_F(Cursor, ToolModesShowTheirIcon) {
    canvasSynchronized(canvas, [&] { cursorSetMode(cursor, kCursorHand); });
    ASSERT_NE(cursor->texture, 0u);
    draw();
    // Counts pixels with any alpha at all, which shows that an icon was drawn without tying the
    // test to its shape.
    int drawn = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) drawn += at(x, y)[3] > 0;
    EXPECT_GT(drawn, 10);
    canvasSynchronized(canvas, [&] { cursorSetMode(cursor, kCursorBrush); });
    EXPECT_EQ(cursor->texture, 0u) << "a brush cursor without a tip has no image";
}

// The last position outlives the cursor it was set on: the new one starts at (5, 6) without being
// placed, and not at the (8, 8) from SetUp.
TEST_F(Cursor, ANewCursorStartsWhereTheLastOneWasMoved) {
    cursorSetPosition(cursor, 5, 6);
    EngineCursor* next = cursorCreate(2);
    EXPECT_FLOAT_EQ(next->position[0], 5);
    EXPECT_FLOAT_EQ(next->position[1], 6);
    EXPECT_FLOAT_EQ(next->screenScale, 2);
    EXPECT_EQ(cursorGetMode(next), kCursorBrush);
    cursorFree(next);
}

TEST_F(Cursor, OrientationFollowsTheBrushAndThePencil) {
    BrushPtr textured = brush("dabs/round.hard.mipmap0.png");
    brushSetRotation(textured.get(), static_cast<float>(M_PI / 3));
    textured->squash = 0.5f;

    // The cursor has no tip yet, so it takes the brush's angle but ignores its squash of 0.5 until
    // the image is loaded below.
    cursorUpdateOrientation(cursor, nullptr, textured.get());
    EXPECT_NEAR(std::atan2(cursor->rotation[1], cursor->rotation[0]), M_PI / 3, 1e-5);
    EXPECT_FLOAT_EQ(cursor->stretch[1], 1) << "no image, no stretch";

    canvasSynchronized(canvas, [&] { cursorSetTip(cursor, textured.get()); });
    cursorUpdateOrientation(cursor, nullptr, textured.get());
    EXPECT_FLOAT_EQ(cursor->stretch[1], 0.5f);

    // A pencil-oriented brush turns with the azimuth; tilt stretches along it.
    textured->pencilOriented = 1;
    textured->tiltScaleX = 1;
    textured->tiltFactor = 1;
    EngineTouchEvent pencil{};
    pencil.kind = 2;
    pencil.azimuthX = 0;
    pencil.azimuthY = 1;
    // The azimuth (0, 1) gives π/2 and replaces the brush's own π/3 rather than adding to it. The
    // tilt doubles the stretch along that direction, while the squash still halves the other one.
    cursorUpdateOrientation(cursor, &pencil, textured.get());
    EXPECT_NEAR(std::atan2(cursor->rotation[1], cursor->rotation[0]), M_PI / 2, 1e-5);
    EXPECT_NEAR(cursor->stretch[0], 2, 1e-5);
    EXPECT_NEAR(cursor->stretch[1], 0.5f, 1e-5);

    // Without a brush nothing of the earlier orientation may linger: the rotation returns to the x
    // axis and the stretch to 1.
    cursorUpdateOrientation(cursor, nullptr, nullptr);
    EXPECT_FLOAT_EQ(cursor->rotation[0], 1);
    EXPECT_FLOAT_EQ(cursor->stretch[0], 1);
}

using CursorStates = lumigra::testing::InteractionFixture;

// The hover state shows the stylus tool's cursor where the pencil hovers and takes it
// away when it ends; the hand key shows the hand until the key is released.
TEST_F(CursorStates, HoverAndKeyModesShowTheirCursor) {
    // The tool goes into the stylus slot because the hover cursor takes its tip and size from
    // there.
    canvasSetTool(canvas, "xmls/pencil.01.xml", kToolSlotStylus);
    canvasHover(canvas, 1, 20, 30, 0.5f);
    frame();
    ASSERT_EQ(state(), kStateHoverCursor);
    ASSERT_NE(canvas->cursor, nullptr);
    EXPECT_EQ(cursorGetMode(canvas->cursor), kCursorBrush);
    EXPECT_FLOAT_EQ(canvas->cursor->position[0], 20);
    EXPECT_FLOAT_EQ(canvas->cursor->position[1], 30);
    EXPECT_GT(canvas->cursor->size, 0) << "sized by the pencil";
    EXPECT_NE(canvas->cursor->tipName, nullptr);

    // The frame draws it over the paper: a pencil dab this small is a crosshair.
    std::vector<uint8_t> shown = host->readFrame();
    // Reads the alpha byte in a frame 64 pixels wide: (19, 24) is byte (24 × 64 + 19) × 4 + 3 =
    // 6223. Row 24 is 6 above the hover point at (20, 30), so it meets the upper arm.
    auto alphaAt = [&](int x, int y) { return shown[(static_cast<size_t>(y) * 64 + x) * 4 + 3]; };
    EXPECT_GT(std::max(alphaAt(19, 24), alphaAt(20, 24)), 200) << "the upper arm";
    EXPECT_EQ(alphaAt(20, 30), 0) << "the gap";

    canvasHover(canvas, 1, 24, 30, 0);  // the pencil reaches the screen
    frame();
    EXPECT_EQ(state(), kStateIdle);
    EXPECT_EQ(canvas->cursor, nullptr);

    canvasKeyPressed(canvas, micros(), kKeySpace);
    frame();
    ASSERT_NE(canvas->cursor, nullptr);
    EXPECT_EQ(cursorGetMode(canvas->cursor), kCursorHand);
    // Hovering while the key is held moves the hand along.
    canvasHover(canvas, 0, 40, 41, 0);
    frame();
    EXPECT_FLOAT_EQ(canvas->cursor->position[0], 40);
    canvasKeyReleased(canvas, micros(), kKeySpace);
    frame();
    EXPECT_EQ(canvas->cursor, nullptr);
}

}  // namespace
