/*
 * Works out which part of the window a frame must redraw, and whether the drawable already shows
 * the canvas, by comparing the canvas with what the last frame left behind. framePlan gathers the
 * view and the overlay bounds and narrows the redraw to one box only when every condition for
 * reusing old pixels holds; otherwise the plan stays a whole-window one. frameRemember then stores
 * the plan and the paper's write stamps in the canvas's frameMemory, which the next framePlan,
 * framePaperUntouched and frameShowsCanvas read. It has to follow the drawing it records, or later
 * comparisons would rest on pixels that were never drawn.
 */
#include "engine/canvas/FrameRegion.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/gl/EngineGLState.h"
#include "engine/layers/EngineLayer.h"
#include "engine/overlays/Cursor.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionDrawing.h"
#include "engine/sticker/EngineSticker.h"
#include "engine/textures/PixelTextures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Rounding of transformed corners and the rasteriser's own: a pixel more than the
// geometry on every side.
constexpr int32_t kOverlayMargin = 2;
constexpr int32_t kPaperMargin = 1;

// Stops at half the int32_t range so a margin can still be added without overflow: 1e18 becomes
// 1073741823, and 2 more still fits. The value must not be NaN, which clamp would let through to
// the cast.
int32_t clampToInt(double v) {
    constexpr double lo = std::numeric_limits<int32_t>::min() / 2, hi = std::numeric_limits<int32_t>::max() / 2;
    return static_cast<int32_t>(std::clamp(v, lo, hi));
}

// The paper is drawn with its own texture only: nothing else it reads can change unseen.
bool paperIsPlain(const EngineLayer* paper) {
    // Write stamps are kept for the paper's own two buffers only, so a change in one of these
    // other sources would go unnoticed.
    if (paper->auxiliaryLayer || paper->alphaLayer || paper->maskLayer || paper->fillAnimation) return false;
    return std::none_of(std::begin(paper->grains), std::end(paper->grains),
                        [](const EngineGrainSlot& slot) { return slot.texture != nullptr; });
}

// Both framePlan and frameShowsCanvas build their view here, so the two compare like with like.
// Without a paper, the look and program keep their initial values.
EngineFrameView currentView(const EngineCanvas* canvas, int32_t target) {
    EngineFrameView view;
    view.target = target;
    view.windowWidth = canvas->windowWidth;
    view.windowHeight = canvas->windowHeight;
    std::copy(canvas->backgroundColor, canvas->backgroundColor + 4, view.background);
    view.patternEditing = canvas->patternEditing;
    const EngineLayer* paper = canvas->paperLayer;
    view.paper = paper;
    if (!paper) return view;
    view.paperLook = layerGetLook(paper);
    view.program = paper->program;
    return view;
}

// A missing paper or texture reads as stamp 0. Both buffers are read, so a write to either one
// shows.
void readPaperStamps(const EngineLayer* paper, uint64_t out[2]) {
    for (int i = 0; i < 2; ++i) out[i] = paper && paper->buffers[i].texture ? cvTextureGetWriteStamp(paper->buffers[i].texture) : 0;
}

// The window pixels whose colour can depend on the paper pixels in `changed`: linear
// filtering reads a texel beyond them, and the paper may be turned and scaled.
EnginePixelBox paperBoxInWindow(EngineCanvas* canvas, const EnginePixelBox& changed) {
    if (changed.empty()) return {};
    const float xs[2] = {static_cast<float>(changed.x0 - 1), static_cast<float>(changed.x1 + 1)};
    const float ys[2] = {static_cast<float>(changed.y0 - 1), static_cast<float>(changed.y1 + 1)};
    float left = 0, top = 0, right = 0, bottom = 0;
    // Bit 0 of corner picks the x and bit 1 the y, so 0 to 3 visit all four corners; corner 0
    // seeds the bounds. All four are needed because under rotation any of them can be the
    // outermost.
    for (int corner = 0; corner < 4; ++corner) {
        float x = 0, y = 0;
        canvasPaperToView(canvas, xs[corner & 1], ys[corner >> 1], &x, &y);
        left = corner ? std::min(left, x) : x, right = corner ? std::max(right, x) : x;
        top = corner ? std::min(top, y) : y, bottom = corner ? std::max(bottom, y) : y;
    }
    const float rect[4] = {left, top, right - left, bottom - top};
    return pixelBoxAround(rect, kPaperMargin);
}

// The widest line any overlay leaves set: the cursor's crosshair is drawn with the
// line width in force when its turn comes.
float widestLine(const EngineCanvas* canvas, float glLineWidth) {
    float width = std::max(1.0f, std::fabs(glLineWidth));
    if (const EngineSticker* s = canvas->sticker) width = std::max(width, std::fabs(s->outlineWidth * s->scale));
    if (const EngineSelection* s = canvas->selection)
        width = std::max(width, std::fabs(s->lineWidth * s->lineWidthFactor));
    return width;
}

// The line width is a parameter because the cursor's bounds depend on it. Overlays that report no
// bounds add nothing.
EnginePixelBox overlayBox(const EngineCanvas* canvas, float glLineWidth) {
    EnginePixelBox box;
    float rect[4];
    if (canvas->sticker && stickerGetDrawnBounds(canvas->sticker, rect))
        box = pixelBoxUnion(box, pixelBoxAround(rect, kOverlayMargin));
    if (canvas->selection && selectionGetOutlineBounds(canvas->selection, rect))
        box = pixelBoxUnion(box, pixelBoxAround(rect, kOverlayMargin));
    if (canvas->cursor && cursorGetDrawnBounds(canvas->cursor, widestLine(canvas, glLineWidth), rect))
        box = pixelBoxUnion(box, pixelBoxAround(rect, kOverlayMargin));
    return box;
}

}  // namespace

// An empty box is skipped rather than merged, so its coordinates cannot stretch the result.
EnginePixelBox pixelBoxUnion(const EnginePixelBox& a, const EnginePixelBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

EnginePixelBox pixelBoxIntersection(const EnginePixelBox& a, const EnginePixelBox& b) {
    EnginePixelBox box{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    // Disjoint boxes give crossed edges, such as x from 20 to 10 for 0..10 and 20..30; these
    // become the one default box, so that comparing results with == works.
    return box.empty() ? EnginePixelBox{} : box;
}

EnginePixelBox pixelBoxAround(const float rect[4], int32_t margin) {
    const double x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    // A rectangle that is not a number covers everything rather than nothing.
    if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h)))
        return {clampToInt(-1e18), clampToInt(-1e18), clampToInt(1e18), clampToInt(1e18)};
    if (w < 0 || h < 0) return {};
    // Rounds outward before adding the margin: x 2.3 and width 4.1 with margin 2 give 0 to 9. A
    // zero-sized rectangle still yields a box as wide as its margins.
    return {clampToInt(std::floor(x)) - margin, clampToInt(std::floor(y)) - margin,
            clampToInt(std::ceil(x + w)) + margin, clampToInt(std::ceil(y + h)) + margin};
}

bool framePaperUntouched(const EngineCanvas* canvas) {
    uint64_t stamps[2];
    readPaperStamps(canvas->paperLayer, stamps);
    return stamps[0] == canvas->frameMemory.paperStamps[0] && stamps[1] == canvas->frameMemory.paperStamps[1];
}

// The caller supplies both paperUntouched and paperChanged, so the paper's state is not looked up
// again here.
EngineFramePlan framePlan(EngineCanvas* canvas, int32_t target, bool paperUntouched, const EnginePixelBox& paperChanged) {
    EngineFramePlan plan;
    plan.view = currentView(canvas, target);
    plan.overlayLineWidth = glStateCurrent()->lineWidth;
    plan.overlays = overlayBox(canvas, plan.overlayLineWidth);
    const EngineFrameMemory& memory = canvas->frameMemory;
    const EngineLayer* paper = canvas->paperLayer;
    const bool bounded = memory.drawableKeepsContents && memory.valid && memory.view == plan.view && paperUntouched &&
                         canvas->patternEditing == 0 && !canvas->fillAnimationLayer && paper && paperIsPlain(paper);
    // The view and overlays are already filled in, so frameRemember can record them after a whole
    // redraw too.
    if (!bounded) return plan;

    const EnginePixelBox window{0, 0, canvas->windowWidth, canvas->windowHeight};
    EnginePixelBox box = paperBoxInWindow(canvas, paperChanged);
    box = pixelBoxUnion(box, plan.overlays);
    // The previous overlays must be painted over as well: a cursor that moved from x 100..110 to
    // 200..210 needs 100..210 redrawn, or its old image would remain.
    box = pixelBoxUnion(box, memory.overlays);
    box = pixelBoxIntersection(box, window);
    if (box == window) return plan;
    plan.whole = false;
    plan.box = box;
    return plan;
}

void frameRemember(EngineCanvas* canvas, const EngineFramePlan& plan) {
    EngineFrameMemory& memory = canvas->frameMemory;
    // A drawable that does not keep its pixels never becomes valid, which makes every later plan a
    // whole one.
    memory.valid = memory.drawableKeepsContents;
    memory.view = plan.view;
    memory.overlays = plan.overlays;
    memory.overlayLineWidth = plan.overlayLineWidth;
    memory.drewWhole = plan.whole;
    memory.drawn = plan.box;
    ++memory.frames;
    // Read last, so the stamps include whatever was written to the paper before this call, and
    // only later writes count as changes.
    readPaperStamps(canvas->paperLayer, memory.paperStamps);
}

// Uses the remembered target and line width instead of the current GL ones, so a difference in
// those alone does not count as a change on the canvas.
bool frameShowsCanvas(EngineCanvas* canvas) {
    const EngineFrameMemory& memory = canvas->frameMemory;
    return memory.valid && memory.view == currentView(canvas, memory.view.target) && framePaperUntouched(canvas) &&
           overlayBox(canvas, memory.overlayLineWidth) == memory.overlays;
}

void canvasSetDrawableKeepsContents(EngineCanvas* canvas, bool keeps) {
    canvasLocked([&] {
        canvas->frameMemory.drawableKeepsContents = keeps;
        // Cleared even when keeps is true, since nothing drawn earlier was recorded under the new
        // setting; the next frameRemember can make it valid again.
        canvas->frameMemory.valid = false;
        canvasRequestFrame(canvas);
    });
}

void canvasInvalidateDrawable(EngineCanvas* canvas) {
    canvasLocked([&] {
        // drawableKeepsContents is left alone, so after one whole frame is remembered, partial
        // redraws can resume.
        canvas->frameMemory.valid = false;
        canvasRequestFrame(canvas);
    });
}
