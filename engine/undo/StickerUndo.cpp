/*
 * Undo and redo for the canvas's floating sticker: adding, removing, transforming and putting it
 * down. Each command, when performed, first registers its opposite from the current state and then
 * changes the sticker, so undo and redo feed each other. Positions are stored relative to the
 * paper and turned back into canvas placement when applied. The commands work on canvas->sticker,
 * the one sticker a canvas holds, and the registering functions must run while it is still in the
 * state to be restored.
 */
#include "engine/cache/CacheData.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/resources/EngineLog.h"
#include "engine/selection/Placement.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/sticker/EngineSticker.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

namespace {

constexpr const char* kStickerUndoTag = "LAYER";

// Undoing an add only has to remove the canvas's current sticker, so the canvas is enough. As in
// the other arguments here, it comes first for undoSetCanvas.
struct StickerPresenceArgument {
    EngineCanvas* canvas;
};

struct StickerTransformArgument {
    EngineCanvas* canvas;
    EngineAffine relative;  // the sticker's matrix relative to the paper
};

// Everything needed to build the sticker again after it is gone. The initialiser in
// canvasRegisterRemoveStickerUndo is positional, so the member order matters.
struct StickerStateArgument {
    EngineCanvas* canvas;
    EngineAffine relative;
    uint32_t width, height, format;
    // Pixel copy owned by this record and released in deallocState.
    CacheBlock* block;
    uint8_t copyable, autorotate, tinted;
};

// inverse(paper matrix) × sticker matrix; a degenerate paper stands in for its own inverse.
EngineAffine relativeToPaper(EngineCanvas* canvas, const EngineSticker* s) {
    EngineAffine inverse;
    affineInvert(canvasPaperMatrix(canvas), &inverse);
    return affineMultiply(inverse, affineFromPlacement({s->centerX, s->centerY, s->sizeW, s->sizeH, s->rotation}));
}

void applyRelative(EngineCanvas* canvas, const EngineAffine& relative) {
    // Uses the paper matrix of this moment, so the sticker follows a paper that moved since
    // registration. With the paper shifted by (100, 50) and the sticker centred at (130, 70), the
    // stored offset is (30, 20); if the paper is now shifted by (200, 50), the sticker lands at
    // (230, 70).
    const EnginePlacement p = placementFromAffine(affineMultiply(canvasPaperMatrix(canvas), relative));
    canvasSetStickerTransform(canvas, p.centerX, p.centerY, p.width, p.height, p.rotation);
}

void deallocState(void* argument) {
    auto* state = static_cast<StickerStateArgument*>(argument);
    cacheBlockFree(state->block);
    delete state;
}

void performAddSticker(void* argument) {
    EngineCanvas* canvas = static_cast<StickerPresenceArgument*>(argument)->canvas;
    canvasSynchronized(canvas, [&] {
        EngineSticker* sticker = canvas->sticker;
        if (!sticker) return;
        // Before the removal, since it copies the pixels and the matrix of the sticker still on
        // the canvas. That copy is what redo restores.
        canvasRegisterRemoveStickerUndo(canvas);
        canvasRemoveSticker(canvas);
        canvasReportStickerDeleted(canvas, sticker);
    });
}

void performRemoveSticker(void* argument) {
    auto* state = static_cast<StickerStateArgument*>(argument);
    EngineCanvas* canvas = state->canvas;
    canvasSynchronized(canvas, [&] {
        const uint8_t* pixels = state->block ? cacheBlockBeginAccess(state->block) : nullptr;
        // Leaves before anything is registered, so a failed read adds no redo step.
        if (!pixels) {
            engineLog(1, kStickerUndoTag, "The removed sticker's pixels cannot be read back; it is not restored\n");
            return;
        }
        // The inverse record holds just the canvas, so it can be registered before the sticker
        // exists.
        canvasRegisterAddStickerUndo(canvas);
        EngineSticker* sticker = canvasCreateSticker(canvas, state->width, state->height, state->format, pixels,
                                                     state->copyable != 0, state->autorotate != 0);
        // Creation is the last use of pixels. The block itself stays with the record until the
        // host calls dealloc.
        cacheBlockEndAccess(state->block);
        if (!sticker) return;
        // Creation takes no placement or tint, so both are applied to the new sticker afterwards,
        // before the host hears of it.
        applyRelative(canvas, state->relative);
        canvasSetStickerTinted(canvas, state->tinted != 0);
        canvasReportStickerCreated(canvas, sticker, false);
    });
}

void performTransformSticker(void* argument) {
    auto* transform = static_cast<StickerTransformArgument*>(argument);
    EngineCanvas* canvas = transform->canvas;
    canvasSynchronized(canvas, [&] {
        EngineSticker* sticker = canvas->sticker;
        if (!sticker) return;
        // Saves the present matrix for redo, so it must come before applyRelative overwrites it.
        canvasRegisterTransformStickerUndo(canvas);
        applyRelative(canvas, transform->relative);
        if (!canvas->callbacks.stickerFieldWasUpdated) return;
        // The host gets one event for each field number from 1 to 3, whether or not that part of
        // the transform changed.
        for (int32_t field = 1; field <= 3; ++field) {
            EngineStickerEvent event{canvas->userData, sticker, 0, field};
            canvas->callbacks.stickerFieldWasUpdated(&event);
        }
    });
}

}  // namespace

void canvasRegisterAddStickerUndo(EngineCanvas* canvas) {
    undoRegister(canvas, performAddSticker, deallocPlain<StickerPresenceArgument>, new StickerPresenceArgument{canvas},
                 kUndoAddSticker);
}

void canvasRegisterRemoveStickerUndo(EngineCanvas* canvas) {
    canvasLocked([&] {
        EngineSticker* s = canvas->sticker;
        // Checked before the record is built, so no pixel copy is made when there is no host
        // callback to take it.
        if (!s || !undoIsRegistering(canvas)) return;
        auto* state = new StickerStateArgument{canvas,      relativeToPaper(canvas, s), s->width,     s->height,
                                               s->format,   stickerTakePixelCopy(s),    s->copyable,  s->autorotate,
                                               s->tinted};
        undoRegister(canvas, performRemoveSticker, deallocState, state, kUndoRemoveSticker);
    });
}

void canvasRegisterTransformStickerUndo(EngineCanvas* canvas) {
    canvasLocked([&] {
        EngineSticker* s = canvas->sticker;
        if (!s || !undoIsRegistering(canvas)) return;
        undoRegister(canvas, performTransformSticker, deallocPlain<StickerTransformArgument>,
                     new StickerTransformArgument{canvas, relativeToPaper(canvas, s)}, kUndoTransformSticker);
    });
}

void canvasAddStickerWithUndo(EngineCanvas* canvas, uint32_t width, uint32_t height, uint32_t format,
                              const uint8_t* pixels, bool copyable, bool autorotate) {
    canvasSynchronized(canvas, [&] {
        canvasRegisterAddStickerUndo(canvas);
        canvasCreateSticker(canvas, width, height, format, pixels, copyable, autorotate);
    });
}

void canvasRemoveStickerWithUndo(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        canvasRegisterRemoveStickerUndo(canvas);
        canvasRemoveSticker(canvas);
    });
}

void canvasPutDownSticker(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        EngineSticker* s = canvas->sticker;
        if (!s) return;
        // An unchanged cut goes back where it came from by undoing the cut itself, so no
        // undo step is left behind. The host undoes its newest group; that is the cut only
        // while nothing else was registered since, else the rollback would undo someone
        // else's edit and leave the cut in place: such a sticker is stamped instead.
        const bool cutIsNewest = s->undoMark == canvas->undoRegistrations;
        // undoMark is compared with the canvas's registration count. With a mark of 7 and a count
        // of 7 the cut is still the newest step and can be rolled back; one more registration
        // makes the count 8, and the sticker is merged instead.
        if (!stickerIsModified(s) && cutIsNewest && canvas->callbacks.rollback) {
            canvas->callbacks.rollback(canvas->userData);
            // Read again from the canvas, because the rollback runs host code that may have
            // removed the sticker; s is not used past this point.
            if (!canvas->sticker) return;
            engineLog(2, kStickerUndoTag, "Rolling back the cut left the sticker floating; it is put down instead\n");
        }
        // Brackets the sticker's removal and whatever the merge registers, so that the host can
        // undo them together. The group closes at the end of the lambda.
        UndoGroup group(canvas);
        canvasRegisterRemoveStickerUndo(canvas);
        canvasMergeSticker(canvas);
    });
}
