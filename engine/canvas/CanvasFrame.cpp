/*
 * Produces the canvas's frames and keeps the geometry that places the paper in the window. A frame
 * replays queued input, steps the clock in fixed periods, composes the dirty part of the layers
 * into the paper, then draws paper and overlays into the framebuffer that was bound on entry.
 * Callers mark work by growing the dirty rectangle or queueing input, both of which also ask the
 * host for a frame; composing resets the rectangle. The paper layer's centre, size and rotation
 * are the view itself: fitting, settling and pattern offsets change them, and the coordinate
 * conversions read them.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/CompositionPaperBuffers.h"
#include "engine/canvas/CanvasScratch.h"
#include "engine/canvas/CompositionCache.h"
#include "engine/selection/Placement.h"
#include "engine/sticker/EngineSticker.h"
#include "engine/tools/ColorMap.h"

#include "engine/canvas/EngineInteractionState.h"
#include "engine/gestures/ViewGestures.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/gl/EngineProgram.h"
#include "engine/layers/EngineLayer.h"
#include "engine/overlays/Cursor.h"
#include "engine/overlays/PaperEdge.h"
#include "engine/overlays/RectangleOutline.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionDrawing.h"
#include "engine/sound/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <numbers>

namespace {

constexpr float kEpsilon = 0.00001f;
// How far the shade around the paper reaches, in points.
constexpr float kPaperEdgeReach = 6;

// The rectangle {0, 0, -1, -1} is the marker for "nothing". A rectangle of zero size elsewhere,
// such as {5, 5, 0, 0}, is not the marker.
bool isNothing(const float rect[4]) {
    return std::fabs(rect[0]) < kEpsilon && std::fabs(rect[1]) < kEpsilon && std::fabs(rect[2] + 1) < kEpsilon &&
           std::fabs(rect[3] + 1) < kEpsilon;
}

// Catching up after a stall runs at most one second of fixed steps; the rest of the
// pause is skipped, so a long stall cannot freeze the next frame.
uint64_t maximumCatchUpSteps(const EngineCanvas* canvas) {
    // The inner maximum keeps a period of 0 from dividing by zero, and the outer one allows a step
    // even when a period is longer than a second. A period of 16667 microseconds gives 59 steps.
    return std::max<uint64_t>(1, 1000000 / std::max<uint64_t>(1, canvas->framePeriodMicros));
}

// Advances in whole periods and rounds up, so lastTickMicros can end ahead of the present. With a
// period of 16667 and 20000 microseconds elapsed, two steps run and the tick lands 13334 ahead; a
// call made before real time has passed it returns at once.
void stepClock(EngineCanvas* canvas) {
    int64_t now = canvas->now();
    int64_t elapsed = now - canvas->lastTickMicros;
    if (elapsed < 1) return;
    auto period = static_cast<int64_t>(canvas->framePeriodMicros);
    uint64_t steps = 0;
    do {
        // Past the limit the tick jumps to the present while clockTime stays at the steps really
        // run, so the skipped time is not replayed later. This is also what ends the loop if the
        // period is 0, as elapsed would then not shrink.
        if (++steps > maximumCatchUpSteps(canvas)) {
            canvas->lastTickMicros = now;
            break;
        }
        canvas->clockTime += canvas->framePeriodSeconds;
        canvas->lastTickMicros += period;
        canvasUpdateState(canvas, canvas->clockTime, canvas->framePeriodSeconds);
        // The sticker's and the lasso's marching ants step with the clock.
        if (canvas->sticker) stickerSetDashPhase(canvas->sticker, canvas->clockTime);
        if (canvas->selection) selectionSetDashPhase(canvas->selection, canvas->clockTime);
        elapsed -= period;
        if (canvas->soundDevice) soundDeviceUpdate(canvas->soundDevice);
    } while (elapsed > 0);
}

// The canvas came to rest after its last frame, and a host may have drawn none since. The
// pause is skipped in one step rather than caught up frame by frame: no state waited on
// the clock, and input replayed next must see the present time (a press after a long
// rest is not a long press). The state sees the new time once, so delays that ran out
// during the pause (the undo lock) have.
void resumeClock(EngineCanvas* canvas) {
    // Skips whole periods and leaves the remainder to stepClock. With a period of 16667 and 50000
    // microseconds elapsed, two periods are skipped here and the remaining 16666 make stepClock
    // run one step.
    const auto period = static_cast<int64_t>(canvas->framePeriodMicros);
    const int64_t elapsed = canvas->now() - canvas->lastTickMicros;
    // A pause under one period needs no skipping. Elapsed can also be negative here, because
    // stepClock may have left the tick ahead of the present.
    if (period <= 0 || elapsed < period) return;
    const int64_t steps = elapsed / period;
    canvas->clockTime += static_cast<float>(static_cast<double>(steps) * canvas->framePeriodSeconds);
    canvas->lastTickMicros += steps * period;
    canvasUpdateState(canvas, canvas->clockTime, canvas->framePeriodSeconds);
}

// The sound device is updated from stepClock, so while it needs updates frames have to keep
// coming.
bool soundWaitsForUpdates(const EngineCanvas* canvas) {
    return canvas->soundDevice && soundDeviceNeedsUpdates(canvas->soundDevice);
}

// Everything but the view: work the next frame has to do whatever the drawable shows.
bool frameHasWork(EngineCanvas* canvas) {
    // The answer is used twice: to tell the host whether to draw, and at the end of a frame to
    // decide whether the canvas is at rest. Anything new that relies on the clock must be counted
    // here, or it stops when the frames do.
    if (!queueIsEmpty(canvas->inputIncoming->queue) || !queueIsEmpty(canvas->stateChangeTasks->queue)) return true;
    if (canvas->dirtyRect[2] > 0 && canvas->dirtyRect[3] > 0) return true;
    if (canvas->state && canvas->state->needsFrames()) return true;
    // A sticker or a selection counts by merely existing, since its dashes move with the clock;
    // the canvas does not come to rest while either is there.
    return canvas->fillAnimationLayer || canvas->fillAnimationState != 0 || canvas->sticker || canvas->selection ||
           soundWaitsForUpdates(canvas);
}

bool needsFrame(EngineCanvas* canvas) {
    // A negative window size means there is nothing to draw into. frameBody refuses the same
    // sizes, so a frame promised here is not turned down there.
    if (canvas->windowWidth < 0 || canvas->windowHeight < 0) return false;
    if (frameHasWork(canvas)) return true;
    // A drawable that keeps nothing shows nothing until the host draws a frame into it.
    return !canvas->frameMemory.drawableKeepsContents || !frameShowsCanvas(canvas);
}

// Composes the dirty rectangle into the paper and answers the paper pixels it drew
// (rows from the top).
EnginePixelBox recompose(EngineCanvas* canvas) {
    EnginePixelBox drawn;
    EngineLayer* paper = canvas->paperLayer;
    if (paper) {
        if (canvas->fillAnimationLayer) {
            // While the fill animation has its layer the whole paper is composed each frame,
            // whatever smaller rectangle was marked.
            canvas->dirtyRect[0] = canvas->dirtyRect[1] = 0;
            canvas->dirtyRect[2] = static_cast<float>(canvas->paperWidth);
            canvas->dirtyRect[3] = static_cast<float>(canvas->paperHeight);
        }
        const float* d = canvas->dirtyRect;
        if (d[2] > 0 && d[3] > 0) {
            // The dirty rectangle counts rows from the top and the GL scissor from the bottom. On
            // a paper 1000 high, a rectangle at top 100 with height 200 gets a scissor at y 700.
            const auto x = static_cast<GLint>(d[0]), y = static_cast<GLint>(layerGetHeight(paper) - d[1] - d[3]);
            const auto w = static_cast<GLsizei>(d[2]), h = static_cast<GLsizei>(d[3]);
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, w, h);
            canvasComposeLayers(canvas, paper);
            glDisable(GL_SCISSOR_TEST);
            const auto paperHeight = static_cast<int32_t>(layerGetHeight(paper));
            // Turns the scissor back into rows from the top: y 700 and height 200 on a paper 1000
            // high become rows 100 to 300. The dirty rectangle may reach past the paper, so the
            // box is then cut to the paper's bounds.
            const EnginePixelBox scissor{x, paperHeight - (y + h), x + w, paperHeight - y};
            drawn = pixelBoxIntersection(scissor, {0, 0, static_cast<int32_t>(layerGetWidth(paper)), paperHeight});
        }
    }
    // Reset to the "nothing" marker even when nothing was composed, so the next
    // canvasUnionDirtyRect starts afresh instead of joining an area already handled.
    canvas->dirtyRect[0] = canvas->dirtyRect[1] = 0;
    canvas->dirtyRect[2] = canvas->dirtyRect[3] = -1;
    return drawn;
}

// Repeats the paper in a grid that follows its rotation and covers the window around it. Columns
// step by the paper's shown width and rows by its height, so the tiles meet edge to edge.
void drawPatternTiles(EngineCanvas* canvas) {
    EngineLayer* paper = canvas->paperLayer;
    float cx = paper->center[0], cy = paper->center[1], pw = paper->size[0], ph = paper->size[1];
    float r = paper->rotation, c = std::cos(r), s = std::sin(r);
    float W = static_cast<float>(canvas->windowWidth), H = static_cast<float>(canvas->windowHeight);
    if (pw <= 0 || ph <= 0) return;
    float diagonal = std::sqrt(W * W + H * H);
    // The window's centre, seen from the paper's centre, is turned into the paper's axes and
    // divided by the tile size, which gives the tile nearest the middle of the window. Unrotated,
    // with a window 800 wide, the paper's centre at -400 and tiles 400 wide, i0 is 800 / 400 = 2.
    auto i0 = static_cast<int>(std::round(((W / 2 - cx) * c + (H / 2 - cy) * s) / pw));
    auto j0 = static_cast<int>(std::round(((H / 2 - cy) * c - (W / 2 - cx) * s) / ph));
    // Half the diagonal is the farthest a window corner can be from its centre, so the count holds
    // at any rotation. The loops add one tile on each side for rounding. An 800 by 600 window has
    // a diagonal of 1000; tiles 400 wide give nx = 1 and five columns.
    int nx = static_cast<int>(std::ceil(diagonal / pw)) / 2;
    int ny = static_cast<int>(std::ceil(diagonal / ph)) / 2;
    for (int i = i0 - nx - 1; i <= i0 + nx + 1; ++i)
        for (int j = j0 - ny - 1; j <= j0 + ny + 1; ++j) {
            // Tile 0, 0 is the paper itself, which drawFrameContents has already drawn.
            if (i == 0 && j == 0) continue;
            float tx = cx + i * pw * c - j * ph * s;
            float ty = cy + i * pw * s + j * ph * c;
            layerDraw(paper, true, 0, 0, W, H, tx, ty, pw, ph, r);
        }
}

void drawPatternFrame(EngineCanvas* canvas) {
    EngineLayer* paper = canvas->paperLayer;
    if (!canvas->colorProgram) return;
    // Alpha comes first in the text. Without the parameter the frame is opaque black, and
    // components that fail to parse keep these starting values.
    unsigned a = 255, red = 0, green = 0, blue = 0;
    if (const char* text = canvasGetStringParameter(canvas, "PatternRectangleColor"))
        std::sscanf(text, "#%02x%02x%02x%02x", &a, &red, &green, &blue);
    float colour[4] = {red / 255.f, green / 255.f, blue / 255.f, a / 255.f};
    // The rest centre follows the paper until an offset is begun and then stands still. The frame
    // so stays in place while the paper is dragged away, and canvasApplyPatternOffset measures the
    // drag from that point.
    if (!canvas->patternOffsetPending) {
        canvas->patternRestCenter[0] = paper->center[0];
        canvas->patternRestCenter[1] = paper->center[1];
    }
    float premultiplied[4] = {colour[0] * colour[3], colour[1] * colour[3], colour[2] * colour[3], colour[3]};
    drawRectangleOutline(canvas->colorProgram, premultiplied, 0, 0, static_cast<float>(canvas->windowWidth),
                         static_cast<float>(canvas->windowHeight), canvas->patternRestCenter[0],
                         canvas->patternRestCenter[1], paper->size[0], paper->size[1], paper->rotation,
                         2 * canvas->scale);
}

// The shade around the paper in "PaperEdgeColor" (alpha first; none: no shade), so the
// paper's edge shows even where paper and window look alike.
void drawPaperEdgeShade(EngineCanvas* canvas) {
    const char* text = canvasGetStringParameter(canvas, "PaperEdgeColor");
    unsigned a = 0, red = 0, green = 0, blue = 0;
    // All four components must parse, unlike in drawPatternFrame; a partly readable colour gives
    // no shade.
    if (!text || std::sscanf(text, "#%02x%02x%02x%02x", &a, &red, &green, &blue) != 4 || a == 0) return;
    // Fetched on first use, because canvasResize releases the program whenever patterns are not
    // being edited.
    if (!canvas->colorProgram) canvas->colorProgram = programGet("colorShader");
    const float alpha = a / 255.f;
    const float colour[4] = {red / 255.f * alpha, green / 255.f * alpha, blue / 255.f * alpha, alpha};
    const EngineLayer* paper = canvas->paperLayer;
    drawPaperEdge(canvas->colorProgram, colour, 0, 0, static_cast<float>(canvas->windowWidth),
                  static_cast<float>(canvas->windowHeight), paper->center[0], paper->center[1], paper->size[0],
                  paper->size[1], paper->rotation, kPaperEdgeReach * canvas->scale);
}

void drawFrameContents(EngineCanvas* canvas) {
    EngineLayer* paper = canvas->paperLayer;
    float W = static_cast<float>(canvas->windowWidth), H = static_cast<float>(canvas->windowHeight);
    if (!paper) {
        // Nothing of the paper to show; the overlays below still are.
    } else if (canvas->patternEditing == 0) {
        // Drawn before the paper, so the paper covers whatever part of the shade falls inside its
        // edge.
        drawPaperEdgeShade(canvas);
        layerDrawTransformed(paper, 0, 0, W, H);
    } else if (canvas->patternEditing == 1) {
        // The order matters: the tiles go down after the paper, and the frame comes last so that
        // no tile hides it.
        layerDrawTransformed(paper, 0, 0, W, H);
        drawPatternTiles(canvas);
        drawPatternFrame(canvas);
    }
    // The overlays are drawn in window space after the paper, with the cursor on top of the
    // sticker and the selection outline.
    if (canvas->sticker) stickerDraw(canvas->sticker, 0, 0, W, H);
    if (canvas->selection) selectionDrawJittered(canvas->selection, kSelectionDrawOutline, 0, 0, W, H);
    if (canvas->cursor) cursorDraw(canvas->cursor, 0, 0, W, H);
}

void drawWindow(EngineCanvas* canvas) {
    const float* b = canvas->backgroundColor;
    // glClear obeys the scissor, so when frameBody draws only a box, the clearing stays inside
    // that box too.
    glClearColor(b[0], b[1], b[2], b[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    drawFrameContents(canvas);
}

void frameBody(EngineCanvas* canvas) {
    if (canvas->windowWidth < 0 || canvas->windowHeight < 0) return;
    // The host's framebuffer is noted before anything else runs, since composing into the paper
    // draws to another target. It is bound again before the window is drawn.
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);

    // Must come before the replay, so that the queued input is handled at the present time and not
    // at the time the canvas went to rest.
    if (canvas->atRest) {
        resumeClock(canvas);
        if (canvas->soundDevice) soundDeviceSetPaused(canvas->soundDevice, false);
    }
    // The strokes of the replayed input may hold their draws back until it is over.
    canvas->strokeDrawsDeferred = canvasGetBoolParameter(canvas, "DeferredStrokeDrawsEnabled") ? 1 : 0;
    // Holds the clock as it stood when the replay began; stepClock moves clockTime on right
    // afterwards.
    canvas->replayClockTime = canvas->clockTime;
    canvasReplayInput(canvas);
    stepClock(canvas);
    // The deferral is lifted and the strokes are settled before recompose, which composes the
    // layers as they stand at that moment.
    canvas->strokeDrawsDeferred = 0;
    canvasStrokePassSettle(canvas);
    // Has to be asked before recompose, which may itself write to the paper and so change the
    // answer.
    const bool paperUntouched = framePaperUntouched(canvas);
    const EnginePixelBox paperChanged = recompose(canvas);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, canvas->windowWidth, canvas->windowHeight);
    const EngineFramePlan plan = framePlan(canvas, target, paperUntouched, paperChanged);
    // Three outcomes: the whole window, only the planned box, or, when that box is empty, no
    // drawing at all.
    if (plan.whole) {
        drawWindow(canvas);
    } else if (!plan.box.empty()) {
        // The rest of the drawable still shows the same pixels from the last frame.
        const EnginePixelBox& box = plan.box;
        glEnable(GL_SCISSOR_TEST);
        // The box counts rows from the top. In a window 600 high, rows 100 to 150 become a scissor
        // at y 450 with height 50.
        glScissor(box.x0, canvas->windowHeight - box.y1, box.x1 - box.x0, box.y1 - box.y0);
        drawWindow(canvas);
        glDisable(GL_SCISSOR_TEST);
    }
    frameRemember(canvas, plan);
    // Judged after the drawing, when recompose has emptied the dirty rectangle. A sound device
    // that still needs updates counts as work, so it is not paused in the middle of them.
    canvas->atRest = !frameHasWork(canvas);
    if (canvas->atRest && canvas->soundDevice) soundDeviceSetPaused(canvas->soundDevice, true);
}

}  // namespace

void canvasDrawFrame(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] { frameBody(canvas); });
}

bool canvasNeedsFrame(EngineCanvas* canvas) {
    // Synchronized: the paper's write stamps are kept per GL context.
    return canvasSynchronized(canvas, [&] { return needsFrame(canvas); });
}

bool canvasHasQueuedInput(EngineCanvas* canvas) {
    return canvasSynchronized(canvas, [&] { return !queueIsEmpty(canvas->inputIncoming->queue); });
}

void canvasSetFrameRequestHandler(EngineCanvas* canvas, void (*handler)(void*), void* data) {
    canvasLocked([&] {
        canvas->frameRequest = handler;
        canvas->frameRequestData = data;
    });
}

// Without a handler the request is dropped. Setters such as canvasSetBackgroundColor call this
// from inside their locked section, so the handler can run while the lock is held and should only
// schedule a frame, not draw one.
void canvasRequestFrame(EngineCanvas* canvas) {
    if (canvas->frameRequest) canvas->frameRequest(canvas->frameRequestData);
}

// The task is queued before the frame is requested, so a host that asks canvasNeedsFrame in answer
// to the request already finds work.
void canvasQueueInput(EngineCanvas* canvas, void* argument, EngineTaskFunction run, EngineTaskFunction cleanup) {
    taskQueuePush(canvas->inputIncoming, argument, run, cleanup);
    canvasRequestFrame(canvas);
}

// Replaces the paper and everything made to its size, then fits the view. A width or height of
// zero or less leaves the canvas as it was.
void canvasResize(EngineCanvas* canvas, int width, int height) {
    canvasSynchronized(canvas, [&] {
        if (width <= 0 || height <= 0) return;
        canvas->paperWidth = width;
        canvas->paperHeight = height;
        compositionCacheFree(canvas);
        // Both layers are freed here, so pointers got from paperLayer or canvasScratchLayer must
        // not be kept across a resize.
        layerFree(canvas->paperLayer);
        layerFree(canvas->scratchLayer);
        canvas->paperLayer = canvas->scratchLayer = nullptr;
        // What the last frame left in the drawable shows the old paper, so the next frame must not
        // build on it.
        canvas->frameMemory.valid = false;

        const char* texturePath = canvasGetStringParameter(canvas, "BackgroundTexturePath");
        float paperColour[4] = {0, 0, 0, 0};
        // With a texture the paper starts opaque white, otherwise fully transparent.
        if (texturePath) paperColour[0] = paperColour[1] = paperColour[2] = paperColour[3] = 1;
        auto w = static_cast<float>(width), h = static_cast<float>(height);
        canvas->paperLayer = layerCreate(GL_RGBA, paperColour, nullptr, true, w, h, canvas->scale);
        layerSetPaperTexture(canvas->paperLayer, texturePath);
        // One buffer holds the new paper. The other is made only when a composition first
        // needs it, and is then brought up to date from this one as a stale buffer is.
        layerClear(canvas->paperLayer);
        layerSwapBuffers(canvas->paperLayer);
        compositionPaperOtherBufferLost(canvas);

        // Needs the new paper size and the new layer to be in place. The fit is not animated, so
        // the paper has its final place when this returns.
        canvasFitView(canvas, false);
        // The "nothing" marker passed as an argument means the whole paper, and it takes effect
        // only once the paper layer exists.
        canvasUnionDirtyRect(canvas, 0, 0, -1, -1);
        colorMapReset(w, h, kColorMapCellSize);
        if (canvas->patternEditing == 1) {
            if (!canvas->colorProgram) canvas->colorProgram = programGet("colorShader");
        } else if (canvas->patternEditing == 0) {
            programRelease(canvas->colorProgram);
            canvas->colorProgram = nullptr;
        }
        // Only a placeholder: with no offset pending, the next drawPatternFrame takes the rest
        // centre from the paper.
        canvas->patternRestCenter[0] = canvas->patternRestCenter[1] = 0;
        canvas->patternOffsetPending = 0;
    });
}

// Made on first use and then kept until canvasResize frees it. Callers must expect null, which
// they get when there is no paper or the layer cannot be created.
EngineLayer* canvasScratchLayer(EngineCanvas* canvas) {
    if (canvas->scratchLayer || !canvas->paperLayer) return canvas->scratchLayer;
    // Sized and scaled as the paper was made, as if it had been made with it.
    const float transparent[4] = {0, 0, 0, 0};
    EngineLayer* paper = canvas->paperLayer;
    EngineLayer* scratch = layerCreate(GL_RGBA, transparent, nullptr, false, paper->width, paper->height, paper->scale);
    if (!scratch) return nullptr;
    // It may be made in the middle of a drawing (a composition scissored to the dirty
    // rectangle): the whole layer is cleared, and the caller's target, viewport, scissor
    // and clear colour are left as they were.
    GLint framebuffer = 0, viewport[4] = {0, 0, 0, 0};
    GLfloat clearColour[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
    // A scissor left on would limit the clear to its rectangle and leave the rest of the new layer
    // undefined.
    if (scissored) glDisable(GL_SCISSOR_TEST);
    layerClear(scratch);
    if (scissored) glEnable(GL_SCISSOR_TEST);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    canvas->scratchLayer = scratch;
    return scratch;
}

// The window size gives the centre of the fit and the fit size gives the room for the paper, so
// the two may differ, for example when bars cover part of the window.
void canvasSetWindowSize(EngineCanvas* canvas, int windowWidth, int windowHeight, int fitWidth, int fitHeight,
                         float scale, bool animated) {
    canvasSynchronized(canvas, [&] {
        canvas->windowWidth = windowWidth;
        canvas->windowHeight = windowHeight;
        canvas->fitWidth = fitWidth;
        canvas->fitHeight = fitHeight;
        canvas->scale = scale;
        if (canvas->paperLayer) canvasFitView(canvas, animated);
        // Asked for here as well, because without a paper the fit is skipped and nothing else
        // would request the frame.
        canvasRequestFrame(canvas);
    });
}

int canvasGetWidth(EngineCanvas* canvas) {
    return canvasLocked([&] { return canvas->paperWidth; });
}

int canvasGetHeight(EngineCanvas* canvas) {
    return canvasLocked([&] { return canvas->paperHeight; });
}

// Only computes the rotation. The recorded fitRotation that snapping compares against is left
// alone; canvasFitView sets that.
float canvasGetFitRotation(EngineCanvas* canvas) {
    return canvasLocked([&] {
        float centre[2], size[2], rotation = 0;
        canvasComputeFit(canvas, centre, size, &rotation);
        return rotation;
    });
}

void canvasSetBackgroundColor(EngineCanvas* canvas, float r, float g, float b, float a) {
    canvasLocked([&] {
        canvas->backgroundColor[0] = r;
        canvas->backgroundColor[1] = g;
        canvas->backgroundColor[2] = b;
        canvas->backgroundColor[3] = a;
        canvasRequestFrame(canvas);
    });
}

// Each output pointer may be null. Without a paper nothing is written, so callers should set their
// values beforehand.
void canvasGetTransform(EngineCanvas* canvas, float* centre, float* size, float* rotation) {
    canvasLocked([&] {
        if (!canvas->paperLayer) return;
        // While the settle animation runs, the host is told where the view is going.
        float c[2], s[2], r;
        if (!stateSettleTarget(canvas->state, c, s, &r)) canvasReadPaperTransform(canvas, c, s, &r);
        if (centre) centre[0] = c[0], centre[1] = c[1];
        if (size) size[0] = s[0], size[1] = s[1];
        if (rotation) *rotation = r;
    });
}

void canvasSetTransform(EngineCanvas* canvas, float centreX, float centreY, float width, float height, float rotation) {
    canvasLocked([&] {
        if (!canvas->paperLayer) return;
        float oldCentre[2], oldSize[2], oldRotation;
        canvasReadPaperTransform(canvas, oldCentre, oldSize, &oldRotation);
        const float centre[2] = {centreX, centreY};
        const float size[2] = {width, height};
        // Taken before the write, since the floating items are moved by the difference between
        // this matrix and the paper's new one.
        const EngineAffine before = canvasPaperMatrix(canvas);
        canvasWritePaperTransform(canvas, centre, size, rotation);
        // The floating sticker and the lasso move with the paper, keeping their place on it.
        canvasMoveFloatingWithPaper(canvas, before);
    });
}

// The rectangle is in paper coordinates with rows from the top. Passing 0, 0, -1, -1 marks the
// whole paper.
void canvasSetNeedsDisplayInRect(EngineCanvas* canvas, int x, int y, int w, int h) {
    canvasLocked([&] {
        canvasUnionDirtyRect(canvas, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                             static_cast<float>(h));
    });
}

// Grows the dirty rectangle to the smallest one holding both areas, including any gap between
// them. Joining {10, 10, 20, 20} with {50, 0, 10, 10} gives {10, 0, 50, 30}.
void canvasUnionDirtyRect(EngineCanvas* canvas, float x, float y, float w, float h) {
    canvasRequestFrame(canvas);
    float* d = canvas->dirtyRect;
    const float argument[4] = {x, y, w, h};
    if (isNothing(argument)) {
        if (!canvas->paperLayer) return;
        const float* bounds = layerGetBounds(canvas->paperLayer);
        std::copy(bounds, bounds + 4, d);
        return;
    }
    // The marker must be replaced and not joined, or its corner at 0, 0 would stretch each first
    // rectangle to the paper's origin.
    if (isNothing(d)) {
        std::copy(argument, argument + 4, d);
        return;
    }
    float left = std::min(d[0], x), top = std::min(d[1], y);
    float right = std::max(d[0] + d[2], x + w), bottom = std::max(d[1] + d[3], y + h);
    d[0] = left;
    d[1] = top;
    d[2] = right - left;
    d[3] = bottom - top;
}

// Finds the largest size at which the paper keeps its proportions inside the fit area. The size is
// measured along the paper's own axes, before the rotation is applied.
void canvasComputeFit(EngineCanvas* canvas, float centre[2], float size[2], float* rotation) {
    auto W = static_cast<float>(canvas->paperWidth), H = static_cast<float>(canvas->paperHeight);
    auto A = static_cast<float>(canvas->fitWidth), B = static_cast<float>(canvas->fitHeight);
    float r = 0;
    // The product is negative only when one shape is wide and the other tall; then a quarter turn
    // uses the room better. A 2000 by 1000 paper in a 400 by 800 area gives 1 * -0.5, so it turns.
    // A square on either side gives 0 and no turn.
    if (canvas->patternEditing != 1 && W > 0 && H > 0 && A > 0 && B > 0 && (W / H - 1) * (A / B - 1) < 0)
        r = static_cast<float>(std::numbers::pi / 2);
    if (H <= 0 || W <= 0) {
        size[0] = size[1] = 0;
    } else if (r == 0) {
        // Fits the width first and falls back to the height if that is too tall. A 1000 by 1000
        // paper in a 400 by 300 area first gets 400 by 400, then 300 by 300.
        size[0] = A;
        size[1] = A * H / W;
        if (size[1] > B) size[0] = W * B / H, size[1] = B;
    } else {
        // Turned, the paper's width runs along the area's height, so A and B change places. The
        // 2000 by 1000 paper in 400 by 800 becomes 800 by 400.
        size[0] = B;
        size[1] = H * B / W;
        if (size[1] > A) size[0] = W * A / H, size[1] = A;
    }
    centre[0] = static_cast<float>(canvas->windowWidth) / 2;
    centre[1] = static_cast<float>(canvas->windowHeight) / 2;
    // While a pattern is edited the paper is scaled by MinScale and then held to its own width and
    // height, keeping its proportions. A 200 by 100 paper that came out at 400 by 200 is brought
    // back to 200 by 100.
    if (canvas->patternEditing == 1) {
        float minScale = canvasGetFloatParameter(canvas, "MinScale");
        size[0] *= minScale;
        size[1] *= minScale;
        if (size[0] > W && size[0] > 0) size[1] *= W / size[0], size[0] = W;
        if (size[1] > H && size[1] > 0) size[0] *= H / size[1], size[1] = H;
    }
    *rotation = r;
}

void canvasFitView(EngineCanvas* canvas, bool animated) {
    float centre[2], size[2], rotation;
    canvasComputeFit(canvas, centre, size, &rotation);
    // The fit's rotation is recorded in either case: snapping compares against it.
    canvas->fitRotation = rotation;
    // A canvas without a state counts as idle.
    int32_t current = canvas->state ? canvas->state->number() : kStateIdle;
    // In a state that is not idle for the host the animation is dropped and the view jumps to the
    // fit, so the running state is not replaced.
    if (animated && stateIsIdleForHost(current)) {
        canvasSetState(canvas, stateSettleCreate(centre[0], centre[1], size[0], size[1], rotation, kSettleDuration));
        return;
    }
    canvasSetTransform(canvas, centre[0], centre[1], size[0], size[1], rotation);
}

// Turns the offset from the paper's centre back by the rotation and scales it to paper units. A
// paper 1000 wide, shown 500 wide and unrotated at centre 400, maps x 500 to 500 + 100 * 1000 /
// 500 = 700. Without a paper the outputs are left untouched, and the shown size must not be zero.
void canvasViewToPaper(EngineCanvas* canvas, float x, float y, float* paperX, float* paperY) {
    EngineLayer* paper = canvas->paperLayer;
    if (!paper) return;
    float dx = x - paper->center[0], dy = y - paper->center[1];
    float r = paper->rotation, c = std::cos(r), s = std::sin(r);
    auto W = static_cast<float>(canvas->paperWidth), H = static_cast<float>(canvas->paperHeight);
    *paperX = W / 2 + (dx * c + dy * s) * W / paper->size[0];
    *paperY = H / 2 + (dy * c - dx * s) * H / paper->size[1];
}

// The exact reverse of canvasViewToPaper: scale first, then rotate, then add the centre. In the
// same example, x 700 gives 200 * 500 / 1000 + 400 = 500. The two must be changed together.
void canvasPaperToView(EngineCanvas* canvas, float x, float y, float* viewX, float* viewY) {
    EngineLayer* paper = canvas->paperLayer;
    if (!paper) return;
    auto W = static_cast<float>(canvas->paperWidth), H = static_cast<float>(canvas->paperHeight);
    float a = (x - W / 2) * paper->size[0] / W, b = (y - H / 2) * paper->size[1] / H;
    float r = paper->rotation, c = std::cos(r), s = std::sin(r);
    *viewX = paper->center[0] + a * c - b * s;
    *viewY = paper->center[1] + a * s + b * c;
}

void canvasReadPaperTransform(EngineCanvas* canvas, float centre[2], float size[2], float* rotation) {
    EngineLayer* paper = canvas->paperLayer;
    if (!paper) return;
    centre[0] = paper->center[0], centre[1] = paper->center[1];
    size[0] = paper->size[0], size[1] = paper->size[1];
    *rotation = paper->rotation;
}

void canvasWritePaperTransform(EngineCanvas* canvas, const float centre[2], const float size[2], float rotation) {
    EngineLayer* paper = canvas->paperLayer;
    if (!paper) return;
    // The old values are copied before the setters run, and the new ones are read back from the
    // layer, so the callback reports what the layer holds.
    EngineTransformChange change{canvas->userData, paper->center[0], paper->center[1], paper->size[0], paper->size[1],
                                 paper->rotation, 0, 0, 0, 0, 0};
    layerSetCenter(paper, centre[0], centre[1]);
    layerSetSize(paper, size[0], size[1]);
    layerSetRotation(paper, rotation);
    change.newCenterX = paper->center[0];
    change.newCenterY = paper->center[1];
    change.newWidth = paper->size[0];
    change.newHeight = paper->size[1];
    change.newRotation = paper->rotation;
    canvasRequestFrame(canvas);
    // The change record lives on this stack frame, so the callback must copy what it wants to
    // keep.
    if (canvas->callbacks.canvasTransformChanged) canvas->callbacks.canvasTransformChanged(&change);
}

void canvasBeginPatternOffset(EngineCanvas* canvas) {
    canvasLocked([&] {
        // From here until the offset is applied, drawPatternFrame stops moving the rest centre
        // along with the paper.
        if (canvas->patternEditing == 1) canvas->patternOffsetPending = 1;
    });
}

void canvasApplyPatternOffset(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        EngineLayer* paper = canvas->paperLayer;
        if (canvas->patternEditing != 1 || !canvas->patternOffsetPending || !paper) return;
        // Opened only after the checks above, so every group begun here reaches the matching end
        // below.
        if (canvas->callbacks.beginUndoGrouping) canvas->callbacks.beginUndoGrouping(canvas->userData);
        float dx = paper->center[0] - canvas->patternRestCenter[0];
        float dy = paper->center[1] - canvas->patternRestCenter[1];
        float r = paper->rotation, c = std::cos(r), s = std::sin(r);
        auto W = static_cast<float>(canvas->paperWidth), H = static_cast<float>(canvas->paperHeight);
        // The drag is turned into the paper's axes and scaled to paper pixels, as in
        // canvasViewToPaper but without the centre. A drag of 50 on a paper 1000 wide shown 500
        // wide rolls the layers by 100. Rounding keeps the roll to whole pixels.
        int px = static_cast<int>(std::lround((dx * c + dy * s) * W / paper->size[0]));
        int py = static_cast<int>(std::lround((dy * c - dx * s) * H / paper->size[1]));
        // Each rolled layer registers its pixel undo here once undo commands exist.
        for (EngineListNode* node = listFirstNode(canvas->layers); node; node = listNodeNext(node)) {
            auto* layer = enginePointer<EngineLayer>(listNodeValue(node));
            if (!layerIsEmpty(layer)) layerRollPixels(layer, px, -py);
        }
        canvasUnionDirtyRect(canvas, 0, 0, -1, -1);
        // The pixels now carry the shift, so the paper goes back to its rest centre; leaving it
        // would show the offset twice. The centre is set on the layer directly, so
        // canvasTransformChanged is not called for this move.
        layerSetCenter(paper, canvas->patternRestCenter[0], canvas->patternRestCenter[1]);
        canvas->patternOffsetPending = 0;
        if (canvas->callbacks.endUndoGrouping) canvas->callbacks.endUndoGrouping(canvas->userData);
    });
}
