/*
 * Runs the lasso of fill and cut tools over a stroke: presetBeginLasso creates it,
 * presetExtendLasso feeds it each batch of points, and presetApplyLasso uses and frees it. The
 * lasso lives in the canvas, and the preset's point list carries one point over between batches.
 * Taps take the separate path of presetTapSelection and need no lasso.
 */
#include "engine/presets/PresetLasso.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/drawstate/StrokeConstraints.h"
#include "engine/fill/CanvasFill.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/presets/EnginePreset.h"
#include "engine/selection/Selection.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/sticker/EngineSticker.h"
#include "engine/undo/EngineUndo.h"

void presetBeginLasso(EnginePreset* preset) {
    EngineCanvas* canvas = preset->canvas;
    if (!canvas) return;
    const int32_t count = preset->layerSelectionMode == kSelectionModeFill ? canvasGetSymmetryCount(canvas) : 1;
    // The lasso left from an earlier stroke is freed before its pointer is overwritten.
    selectionFree(canvas->selection);
    canvas->selection = selectionCreate(count, canvas->scale);
}

void presetExtendLasso(EnginePreset* preset, bool ending) {
    EngineCanvas* canvas = preset->canvas;
    if (!canvas || !canvas->selection || !preset->points || preset->points->size() < 2) return;
    EngineSelection* lasso = canvas->selection;
    std::vector<float>& points = *preset->points;
    // Points are stored as x, y pairs, so six floats are three points.
    const size_t pointCount = points.size() / 2;
    // While the lasso is being built, the first point is the one kept from the last batch.
    for (size_t i = lasso->building ? 1 : 0; i < pointCount; ++i) {
        float copies[2 * kSymmetryMaxCopies];
        int count = 0;
        canvasGetSymmetricPoints(canvas, points[2 * i], points[2 * i + 1], copies, &count);
        for (int c = 0; c < count; ++c) {
            // Canvas units become paper pixels, then view pixels: 100 at scale 2 is paper pixel
            // 200. The locals are needed because the converted values overwrite the same entries
            // of copies.
            const float px = copies[2 * c] * canvas->scale, py = copies[2 * c + 1] * canvas->scale;
            canvasPaperToView(canvas, px, py, &copies[2 * c], &copies[2 * c + 1]);
        }
        // Closing is tested first, so the final point of an ended stroke closes the outline
        // instead of being added as an ordinary point.
        if (ending && i + 1 == pointCount) selectionClose(lasso, copies, count);
        else if (!lasso->building) selectionBegin(lasso, copies, count);
        else selectionAddPoints(lasso, copies, count);
    }
    // Covers an ending batch that holds only the carried-over point: the loop skips it, so the
    // outline is closed here without a new point.
    if (ending && lasso->building) selectionClose(lasso, nullptr, 0);
    // Read into locals first, since assign replaces the contents they come from.
    const float lastX = points[points.size() - 2], lastY = points[points.size() - 1];
    points.assign({lastX, lastY});
}

void presetApplyLasso(EnginePreset* preset) {
    EngineCanvas* canvas = preset->canvas;
    if (!canvas || !canvas->selection) return;
    if (preset->layerSelectionMode == kSelectionModeCut) {
        if (EngineSticker* sticker = canvasCutSelection(canvas)) canvasReportStickerCreated(canvas, sticker, true);
    } else {
        canvasFillSelection(canvas);
    }
    // Freeing and clearing share one synchronized step, so code synchronizing on the same canvas
    // does not meet the freed pointer.
    canvasSynchronized(canvas, [&] {
        selectionFree(canvas->selection);
        canvas->selection = nullptr;
    });
}

void presetTapSelection(EnginePreset* preset, const EngineTouchEvent* point) {
    EngineCanvas* canvas = preset->canvas;
    if (!canvas) return;
    // A floating sticker takes the tap before the tool does: a tap on it changes nothing, and a
    // tap beside it only puts it down. Filling or lifting needs another tap.
    if (EngineSticker* sticker = canvas->sticker) {
        if (stickerHitTest(sticker, point->x, point->y)) return;
        canvasPutDownSticker(canvas);
        canvasReportStickerDeleted(canvas, sticker);
        return;
    }
    if (preset->layerSelectionMode == kSelectionModeFill) {
        float x = point->x, y = point->y;
        canvasViewToPaper(canvas, point->x, point->y, &x, &y);
        canvasFloodFill(canvas, x, y);
    } else if (preset->layerSelectionMode == kSelectionModeCut) {
        if (EngineSticker* sticker = canvasLiftLayerToSticker(canvas)) canvasReportStickerCreated(canvas, sticker, true);
    }
}
