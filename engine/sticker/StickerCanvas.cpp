/*
 * Runs the canvas's single floating sticker through its life: made from host pixels, a lasso cut
 * or a lifted layer, placed over the paper, then stamped or dropped. Creating, cutting and lifting
 * merge a sticker that is already floating first, so the canvas holds at most one. Stamping is the
 * shared core: it moves the sticker briefly into paper pixels, draws it into the current layer and
 * puts the view placement back. Undo is registered before the layer is changed, and cut and lift
 * finish by recording the registration count in undoMark. Some entry points call others from
 * within canvasSynchronized, which therefore has to allow nested calls.
 */
#include "engine/sticker/CanvasSticker.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"
#include "engine/layers/EngineLayer.h"
#include "engine/presets/PresetSettings.h"
#include "engine/selection/Placement.h"
#include "engine/selection/PointPath.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionMask.h"
#include "engine/sticker/EngineSticker.h"
#include "engine/sticker/StickerPixels.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

#include <algorithm>
#include <cmath>

namespace {

EnginePlacement viewPlacement(const EngineSticker* s) {
    return {s->centerX, s->centerY, s->sizeW, s->sizeH, s->rotation};
}

// Going through the setters marks the sticker modified, even when the placement is the one it
// already had.
void setPlacement(EngineSticker* s, const EnginePlacement& p) {
    stickerSetCenter(s, p.centerX, p.centerY);
    stickerSetSize(s, p.width, p.height);
    stickerSetRotation(s, p.rotation);
}

// Shrinks (w, h) to fit (limitW, limitH) keeping the aspect; with `grow`, a smaller size
// grows until it touches the limit too.
void limitSize(float& w, float& h, float limitW, float limitH, bool grow = false) {
    // The smaller of the two ratios is the one that touches first: 100 × 50 in 400 × 400 grows by
    // 4 to 400 × 200. The same factor shrinks a size that is too large, so the steps below are not
    // needed.
    if (grow && w > 0 && h > 0) {
        const float factor = std::min(limitW / w, limitH / h);
        w *= factor;
        h *= factor;
        return;
    }
    // The height is tested after the width has been limited, because the first step changes it.
    // For 400 × 300 in 200 × 100 the width step gives 200 × 150 and the height step about 133 ×
    // 100.
    if (w > limitW) {
        h = h * limitW / w;
        w = limitW;
    }
    if (limitH < h) {
        w = w * limitH / h;
        h = limitH;
    }
}

// Centres the sticker on the paper, turned with it, at its own pixel size, shrunk to
// the paper when larger; `toPaper` makes it as large as the paper holds instead.
void fit(EngineCanvas* canvas, EngineSticker* s, bool toPaper = false) {
    const EngineLayer* paper = canvas->paperLayer;
    if (!paper || canvas->paperWidth <= 0 || canvas->paperHeight <= 0) return;
    auto pw = static_cast<float>(canvas->paperWidth), ph = static_cast<float>(canvas->paperHeight);
    const float dw = paper->size[0], dh = paper->size[1], rho = paper->rotation, phi = canvas->fitRotation;
    float w = static_cast<float>(s->width), h = static_cast<float>(s->height);
    // A turned sticker has its width along the paper's height, so limits and scales swap axes.
    // With a 1000 × 2000 paper shown at 500 × 1000, a 1500 × 300 sticker stays within 2000 × 1000
    // and is shown at 750 × 150. Subtracting the fit rotation cancels that turn.
    if (s->autorotate && std::fabs(phi) >= 1e-5f) {
        limitSize(w, h, ph, pw, toPaper);
        stickerSetSize(s, w * dh / ph, h * dw / pw);
        stickerSetRotation(s, rho - phi);
    } else {
        limitSize(w, h, pw, ph, toPaper);
        // Sizes are limited in paper pixels and then scaled by the paper's shown size over its
        // pixel size, so one sticker pixel covers one paper pixel unless it was shrunk or grown.
        stickerSetSize(s, w * dw / pw, h * dh / ph);
        stickerSetRotation(s, rho);
    }
    stickerSetCenter(s, paper->center[0], paper->center[1]);
}

// A sticker made in paper pixels, shown exactly over the pixels it came from.
void place(EngineCanvas* canvas, EngineSticker* s) {
    const EngineLayer* paper = canvas->paperLayer;
    if (!paper) return;
    // The paper position has to be saved first, since fit overwrites the centre with the paper's
    // own.
    const float px = s->centerX, py = s->centerY;
    fit(canvas, s);
    auto pw = static_cast<float>(canvas->paperWidth), ph = static_cast<float>(canvas->paperHeight);
    // The offset from the paper's centre is scaled to view pixels, then turned with the paper. On
    // a 1000 × 2000 paper shown at 500 × 1000, the point (750, 1000) lies 250 paper pixels right
    // of the centre and so lands 125 view pixels right of it when the paper is upright.
    const double a = (px - pw / 2) * paper->size[0] / pw, b = (py - ph / 2) * paper->size[1] / ph;
    const double c = std::cos(static_cast<double>(paper->rotation)), n = std::sin(static_cast<double>(paper->rotation));
    stickerSetCenter(s, static_cast<float>(paper->center[0] + a * c - b * n),
                     static_cast<float>(paper->center[1] + a * n + b * c));
}

// Snaps an upright placement onto the pixel grid so its edges fall on pixel boundaries.
void snapToPixels(EnginePlacement& p) {
    p.width = std::round(p.width);
    p.height = std::round(p.height);
    // An even size needs a whole centre and an odd one a half. A centre of 10.3 becomes 10 for
    // width 4, with edges at 8 and 12, and 10.5 for width 5, with edges at 8 and 13.
    auto snap = [](float centre, float size) {
        if (static_cast<long>(size) % 2 == 0) return std::round(centre);
        return std::floor(centre) + 0.5f;
    };
    p.centerX = snap(p.centerX, p.width);
    p.centerY = snap(p.centerY, p.height);
    p.rotation = 0;
}

// Converts a top-down rectangle to the bottom-up row GL counts from: in a layer 100 high, a
// rectangle 20 high starting at 10 from the top begins at GL row 70.
float layerRowFromTop(const EngineLayer* layer, float top, float height) { return layerGetHeight(layer) - top - height; }

int32_t stickerCurrentIndex(EngineCanvas* canvas) {
    return canvas->currentLayer ? listIndexOf(canvas->layers, engineWord(canvas->currentLayer)) : -1;
}

// The callers pass the data of a local vector, so the pointer is good only for the duration of the
// callback.
void reportCut(EngineCanvas* canvas, uint32_t width, uint32_t height, const uint8_t* pixels) {
    if (!canvas->callbacks.layerWasCut) return;
    EngineLayerCut cut{canvas->userData, canvas->currentLayer, static_cast<int32_t>(width),
                       static_cast<int32_t>(height), pixels};
    canvas->callbacks.layerWasCut(&cut);
}

}  // namespace

bool canvasHasSticker(EngineCanvas* canvas) {
    return canvasLocked([&] { return canvas->sticker != nullptr; });
}

EngineSticker* canvasGetSticker(EngineCanvas* canvas) {
    return canvasLocked([&] { return canvas->sticker; });
}

void canvasReportStickerCreated(EngineCanvas* canvas, EngineSticker* sticker, bool allowPatternCreation) {
    if (!canvas->callbacks.stickerWasCreated || !sticker) return;
    EngineStickerEvent event{canvas->userData, sticker, static_cast<uint8_t>(allowPatternCreation ? 1 : 0), 0};
    canvas->callbacks.stickerWasCreated(&event);
}

void canvasReportStickerDeleted(EngineCanvas* canvas, EngineSticker* sticker) {
    if (!canvas->callbacks.stickerWasDeleted) return;
    EngineStickerEvent event{canvas->userData, sticker, 0, 0};
    canvas->callbacks.stickerWasDeleted(&event);
}

EngineSticker* canvasCreateSticker(EngineCanvas* canvas, uint32_t width, uint32_t height, uint32_t format,
                                   const uint8_t* pixels, bool copyable, bool autorotate) {
    return canvasSynchronized(canvas, [&]() -> EngineSticker* {
        // Merging comes before the new sticker is attempted, so even when creation fails the old
        // one has been stamped and the canvas is left without a sticker.
        if (canvas->sticker) canvasMergeSticker(canvas);
        EngineSticker* sticker = stickerCreate(width, height, format, pixels, autorotate, canvas->scale, canvas->clockTime);
        if (!sticker) return nullptr;
        canvas->sticker = sticker;
        fit(canvas, sticker);
        stickerSetCopyable(sticker, copyable);
        return sticker;
    });
}

void canvasSetStickerTransform(EngineCanvas* canvas, float cx, float cy, float w, float h, float rotation) {
    canvasSynchronized(canvas, [&] {
        if (canvas->sticker) setPlacement(canvas->sticker, {cx, cy, w, h, rotation});
    });
}

void canvasFitSticker(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        if (canvas->sticker) fit(canvas, canvas->sticker, true);
    });
}

void canvasSetStickerTinted(EngineCanvas* canvas, bool tinted) {
    canvasSynchronized(canvas, [&] {
        EngineSticker* s = canvas->sticker;
        if (!s) return;
        // A tint changes what putting the sticker down leaves on the layer, so it counts
        // as a change: an unchanged cut is rolled back, a tinted one is stamped.
        if ((s->tinted != 0) != tinted) s->modified = 1;
        stickerSetTinted(s, tinted);
        if (!tinted) return;
        EnginePreset* tool = canvas->stylusTool ? canvas->stylusTool : canvas->fingerTool;
        // Without a tool the sticker stays flagged as tinted and keeps the tint it had.
        if (!tool) return;
        float r = 1, g = 1, b = 1;
        presetGetColor(tool, &r, &g, &b);
        stickerSetTint(s, r, g, b, 1);
    });
}

// Leaves the outputs untouched when there is no sticker, so callers should initialise them.
// Reading the rotation through its getter also marks the sticker modified.
void canvasReadStickerTransform(EngineCanvas* canvas, float centre[2], float size[2], float* rotation) {
    canvasLocked([&] {
        EngineSticker* s = canvas->sticker;
        if (!s) return;
        centre[0] = s->centerX, centre[1] = s->centerY;
        size[0] = s->sizeW, size[1] = s->sizeH;
        *rotation = stickerGetRotation(s);
    });
}

void canvasWriteStickerTransform(EngineCanvas* canvas, const float centre[2], const float size[2], float rotation) {
    canvasLocked([&] {
        if (canvas->sticker) setPlacement(canvas->sticker, {centre[0], centre[1], size[0], size[1], rotation});
    });
}

// Draws the sticker with the same code that shows it on screen, after rewriting its placement in
// paper pixels. The sticker itself survives; canvasMergeSticker is what frees it afterwards.
void stickerStampIntoCurrentLayer(EngineCanvas* canvas, bool grouping) {
    EngineSticker* s = canvas->sticker;
    EngineLayer* current = canvas->currentLayer;
    // Leaves before the undo group is opened, so there is nothing to close on this path.
    if (!s || !current || !canvas->paperLayer) return;
    if (grouping && canvas->callbacks.beginUndoGrouping) canvas->callbacks.beginUndoGrouping(canvas->userData);
    // Registered while the sticker still carries its view placement, which the lines below
    // overwrite.
    if (grouping) canvasRegisterTransformStickerUndo(canvas);

    const EnginePlacement inView = viewPlacement(s);
    EnginePlacement onPaper =
        placementFromAffine(affineMultiply(canvasViewToPaperMatrix(canvas), affineFromPlacement(inView)));
    // Snapping puts the edges of an upright stamp on pixel boundaries; if the size also equals the
    // sticker's own, stickerDraw copies texels with nearest filtering and the stamp is not
    // blurred.
    if (placementIsUpright(onPaper.rotation)) snapToPixels(onPaper);
    s->centerX = onPaper.centerX, s->centerY = onPaper.centerY;
    s->sizeW = onPaper.width, s->sizeH = onPaper.height;
    s->rotation = onPaper.rotation;
    // Has to follow the change of placement, since it is the size and rotation on paper that
    // decide whether resampling is needed.
    stickerSetMultisample(s, stickerNeedsResampling(s));

    float rect[4];
    // The sticker's unit square, carried onto the layer, gives the pixels the stamp can change.
    // The same rectangle limits the undo, the scissor and the dirty area, so they agree.
    selectionMaskRect(affineFromPlacement(onPaper), -0.5f, -0.5f, 1, 1, layerGetWidth(current),
                      layerGetHeight(current), rect);
    const bool drawn = rect[2] > 0 && rect[3] > 0;
    if (drawn) {
        const auto x = static_cast<int32_t>(rect[0]), w = static_cast<int32_t>(rect[2]), h = static_cast<int32_t>(rect[3]);
        const auto y = static_cast<int32_t>(layerRowFromTop(current, rect[1], rect[3]));
        // Runs before the draw, while the layer still holds the pixels an undo has to bring back.
        canvasRegisterLayerPixelsUndo(canvas, stickerCurrentIndex(canvas), x, y, w, h);
        // The group ends here when something is drawn and in the else branch otherwise, so the one
        // begun above is closed once on either path.
        if (grouping && canvas->callbacks.endUndoGrouping) canvas->callbacks.endUndoGrouping(canvas->userData);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        layerBind(current);
        // A width of 0 makes stickerDraw skip the outline; otherwise the marching ants would be
        // painted into the layer.
        stickerSetOutlineWidth(s, 0);
        const float* b = layerGetBounds(canvas->paperLayer);
        stickerDraw(s, b[0], b[1], b[2], b[3]);
        stickerSetOutlineWidth(s, 1);
        layerSetEmpty(current, false);
        layerSetDirty(current, true);
        glDisable(GL_SCISSOR_TEST);
    } else if (grouping && canvas->callbacks.endUndoGrouping) {
        canvas->callbacks.endUndoGrouping(canvas->userData);
    }
    stickerSetMultisample(s, false);

    // Back in view pixels, exactly where it was.
    s->centerX = inView.centerX, s->centerY = inView.centerY;
    s->sizeW = inView.width, s->sizeH = inView.height;
    s->rotation = inView.rotation;
    // The layer now contains the sticker's pixels, so it no longer counts as an untouched cut.
    s->modified = 1;
    if (drawn) canvasUnionDirtyRect(canvas, rect[0], rect[1], rect[2], rect[3]);
}

void canvasStampSticker(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] { stickerStampIntoCurrentLayer(canvas, true); });
}

void canvasMergeSticker(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        if (!canvas->sticker) return;
        stickerStampIntoCurrentLayer(canvas, false);
        stickerFree(canvas->sticker);
        canvas->sticker = nullptr;
    });
}

void canvasRemoveSticker(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        // stickerFree accepts null, so a canvas without a sticker needs no check.
        stickerFree(canvas->sticker);
        canvas->sticker = nullptr;
    });
}

EngineSticker* canvasCutSelection(EngineCanvas* canvas) {
    return canvasSynchronized(canvas, [&]() -> EngineSticker* {
        if (!canvas->selection || !canvas->currentLayer) return nullptr;
        EngineSticker* made = nullptr;
        canvasWithSelectionMask(canvas, [&](const EngineSelectionMask& m) {
            // A lasso that misses the layer cuts nothing: no sticker, no undo step.
            if (m.rect[2] <= 0 || m.rect[3] <= 0) return;
            EngineLayer* current = canvas->currentLayer;
            StickerPixelRect rect = stickerPixelRectFromTop(current, m.rect);
            {
                UndoGroup group(canvas);
                // The area's undo is registered ahead of both the merge, which may paint into it,
                // and the erasing further down.
                canvasRegisterLayerPixelsUndo(canvas, stickerCurrentIndex(canvas), rect.x, rect.glY, rect.w, rect.h);
                canvasRegisterAddStickerUndo(canvas);
                if (canvas->sticker) canvasMergeSticker(canvas);
            }
            // Read after the merge, so a previous sticker stamped under the lasso becomes part of
            // the cut, and before the erase, which removes these pixels from the layer.
            std::vector<uint8_t> pixels = stickerReadMaskedPixels(current, m.mask, rect);
            EngineSticker* s = stickerCreate(static_cast<uint32_t>(rect.w), static_cast<uint32_t>(rect.h), GL_RGBA,
                                             pixels.data(), false, canvas->scale, canvas->clockTime);
            if (!s) return;
            s->copiedFromLayer = 1;
            s->copyable = 1;
            // The centre starts in paper pixels, top-down, as place expects; place then turns it
            // into a view position.
            s->centerX = static_cast<float>(m.rect[0] + static_cast<double>(m.rect[2]) / 2);
            s->centerY = static_cast<float>(m.rect[1] + static_cast<double>(m.rect[3]) / 2);
            s->outlineProgram = programGet("marchingAntShader");
            s->outline = stickerOutlineFromSelection(canvas->selection, m.rect);
            reportCut(canvas, s->width, s->height, pixels.data());
            canvas->sticker = s;
            place(canvas, s);
            stickerEraseMaskFromLayer(current, m.mask);
            // Has to come after place, whose setters raise the flag. Cleared, it says the cut has
            // not been touched, so putting it down may roll the cut back.
            s->modified = 0;
            // Taken after the registrations above, so a later difference in the count means
            // something else was registered since.
            s->undoMark = canvas->undoRegistrations;
            made = s;
        });
        return made;
    });
}

EngineSticker* canvasLiftLayerToSticker(EngineCanvas* canvas) {
    return canvasSynchronized(canvas, [&]() -> EngineSticker* {
        EngineLayer* current = canvas->currentLayer;
        if (!current) return nullptr;
        if (canvas->callbacks.beginUndoGrouping) canvas->callbacks.beginUndoGrouping(canvas->userData);
        // The old sticker is merged inside the group and before the layer is read, so its pixels
        // are lifted along with the rest.
        if (canvas->sticker) canvasMergeSticker(canvas);
        StickerPixelRect box;
        std::vector<uint8_t> pixels = stickerReadOpaqueBox(current, &box);
        EngineSticker* s = nullptr;
        if (!pixels.empty())
            s = stickerCreate(static_cast<uint32_t>(box.w), static_cast<uint32_t>(box.h), GL_RGBA, pixels.data(),
                              false, canvas->scale, canvas->clockTime);
        if (!s) {
            // An empty layer or a failed creation still has to close the group begun above.
            if (canvas->callbacks.endUndoGrouping) canvas->callbacks.endUndoGrouping(canvas->userData);
            return nullptr;
        }
        s->copiedFromLayer = 1;
        s->copyable = 1;
        s->outlineProgram = programGet("marchingAntShader");
        s->outline = pathCreate();
        // The outline is the sticker's full rectangle in sticker units; repeating the first corner
        // closes the strip.
        const float square[5][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
        for (const auto& corner : square) pathAppend(s->outline, corner[0], corner[1]);
        s->centerX = static_cast<float>(box.x) + static_cast<float>(box.w) / 2;
        // The box counts rows from the bottom while the centre is measured from the top: in a
        // layer 100 high, a box 20 high at GL row 10 has its centre at 80.
        s->centerY = layerGetHeight(current) - (static_cast<float>(box.glY) + static_cast<float>(box.h) / 2);
        reportCut(canvas, s->width, s->height, pixels.data());

        // Both undo steps are registered before layerClear, while the lifted pixels are still on
        // the layer.
        canvasRegisterLayerPixelsUndo(canvas, stickerCurrentIndex(canvas), box.x, box.glY, box.w, box.h);
        canvasRegisterAddStickerUndo(canvas);
        layerClear(current);
        canvas->sticker = s;
        place(canvas, s);
        if (canvas->callbacks.endUndoGrouping) canvas->callbacks.endUndoGrouping(canvas->userData);
        canvasUnionDirtyRect(canvas, static_cast<float>(box.x), layerGetHeight(current) - box.glY - box.h,
                             static_cast<float>(box.w), static_cast<float>(box.h));
        // As in the cut, cleared after place has set it.
        s->modified = 0;
        s->undoMark = canvas->undoRegistrations;
        return s;
    });
}
