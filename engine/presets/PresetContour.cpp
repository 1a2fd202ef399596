/*
 * Draws an edge along the lasso by replaying its points as touches on a second preset.
 * presetDrawContour loads that preset, binds the target layer and walks the selection;
 * presetContourPoint turns each point into a stroke call. The painted area gathers in the contour
 * preset's dirtyRect, which is emptied before the walk and copied out before the preset is
 * released.
 */
#include "engine/presets/PresetContour.h"

#include "engine/brushes/EngineBrush.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/gl/EngineGLState.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/layers/EngineLayer.h"
#include "engine/presets/EnginePreset.h"
#include "engine/presets/PresetStroke.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionDrawing.h"

#include <algorithm>

namespace {
// One sixtieth of a second, rounded: the first four points get the times 0, 16667, 33334 and
// 50001.
constexpr uint64_t kContourSampleMicros = 16'667;
}  // namespace

void presetContourPoint(const EngineContourPoint& point) {
    EnginePreset* contour = point.contour;
    if (!contour || !contour->canvas) return;
    EngineTouchEvent event{};
    event.canvas = contour->canvas;
    event.uuid = nullptr;
    event.kind = kTouchKindFinger;
    event.phase = point.phase;
    event.timestamp = point.timestamp;
    // Touch events carry view coordinates, so the paper position is converted first.
    canvasPaperToView(contour->canvas, point.x, point.y, &event.x, &event.y);
    if (point.phase == kTouchBegan)
        presetBeginStroke(contour, &event);
    else if (point.phase == kTouchMoved)
        presetMoveStroke(contour, &event);
    else
        presetEndStroke(contour, &event);
}

void presetDrawContour(EnginePreset* preset, EngineLayer* layer, float out[4]) {
    float drawn[4];
    std::copy_n(kBrushEmptyRect, 4, drawn);
    // Set before the first early return, so the caller gets an empty rectangle on each path that
    // draws nothing.
    if (out) std::copy_n(kBrushEmptyRect, 4, out);
    if (!preset || !layer || !preset->canvas || !preset->canvas->selection || !preset->contourPath) return;
    EngineCanvas* canvas = preset->canvas;
    EnginePreset* contour = presetLoad(canvas, preset->contourPath->c_str());
    if (!contour) return;

    // The contour preset is not the canvas's tool: it draws into whatever is bound.
    const float scale = canvas->scale > 0 ? canvas->scale : 1;
    std::copy_n(kBrushEmptyRect, 4, contour->dirtyRect);
    // The projection is in canvas units: a layer 2048 pixels wide at scale 2 spans 1024.
    glStateSetRectangleProjection(0, 0, static_cast<float>(layerGetWidth(layer)) / scale,
                                  static_cast<float>(layerGetHeight(layer)) / scale);
    layerBind(layer);
    uint64_t time = 0;
    selectionTransformPoints(canvas->selection, [&](int mark, float x, float y) {
        presetContourPoint({contour, mark, x, y, time});
        time += kContourSampleMicros;
    });
    // Must be copied before the reset below and before the release, after which contour may not be
    // used.
    std::copy_n(contour->dirtyRect, 4, drawn);
    std::copy_n(kBrushEmptyRect, 4, contour->dirtyRect);
    glStateSelectNone();
    presetRelease(contour);
    float area[4];
    if (!presetDrawnAreaInPaperPixels(canvas, drawn, area)) return;
    // The layer is marked as painted only once a drawn area is known to lie on the paper.
    layerSetEmpty(layer, false);
    if (out) std::copy_n(area, 4, out);
}
