#include "engine/tools/CanvasTools.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineInteractionState.h"
#include "engine/canvas/EngineStrokePass.h"
#include "engine/sound/Sound.h"
#include "engine/tools/ColorMap.h"
#include "engine/tools/PresetAccess.h"
#include "engine/tools/StrokeEndDrying.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

namespace {

bool passIsOpen(const EngineCanvas* canvas) { return canvas->strokePass && canvas->strokePass->type != 0; }

bool isWet(const EngineCanvas* canvas) { return passIsOpen(canvas) || !colorMapIsEmpty(); }

// A stroke is being drawn: drying now would commit it as far as it got and close its
// pass, and the rest of it would paint into nothing. It dries when it ends instead.
bool deferredToStrokeEnd(EngineCanvas* canvas) {
    if (!canvas->state || canvas->state->type != kStateDrawing) return false;
    canvas->dryWhenStrokeEnds = 1;
    return true;
}

// The preset's dry step: the open pass commits the tool's drawn area as final; unless
// it stays open, the empty pass comes back and the drawn area is forgotten.
void finishStroke(EngineCanvas* canvas, EnginePreset* tool) {
    if (presetAccess().finishStroke) {
        presetAccess().finishStroke(tool, 1);
        return;
    }
    if (!passIsOpen(canvas)) return;
    float rect[4];
    toolGetDirtyRect(tool, rect);
    if (!canvasStrokePassCommit(canvas, 1, rect[0], rect[1], rect[2], rect[3])) {
        canvasSetStrokePass(canvas, strokePassCreateEmpty());
        const float nothing[4] = {0, 0, -1, -1};
        toolSetDirtyRect(tool, nothing);
    }
}

void dry(EngineCanvas* canvas) {
    EnginePreset* active = canvas->activeTool;
    EnginePreset* tool = active ? active : canvas->stylusTool ? canvas->stylusTool : canvas->fingerTool;
    if (!tool) return;
    // The tool being dried is the current preset while its pass commits.
    canvas->activeTool = tool;
    if (colorMapIsEmpty()) {
        finishStroke(canvas, tool);
    } else {
        UndoGroup group(canvas);
        colorMapClear();
        canvasRegisterColorMapUndo(canvas);
        finishStroke(canvas, tool);
    }
    canvas->activeTool = active;
}

void releaseActiveTool(EngineCanvas* canvas) {
    dry(canvas);
    toolRelease(canvas->activeTool);
    canvas->activeTool = nullptr;
}

// A slot's tool changes while paint is wet: a wet-capable new tool takes over the old
// one's drawn area; otherwise the old tool stays active so its paint can be dried.
void handOver(EngineCanvas* canvas, EnginePreset* oldTool, EnginePreset* newTool) {
    if (newTool && toolIsWet(newTool)) {
        if (oldTool) {
            float rect[4];
            toolGetDirtyRect(oldTool, rect);
            toolSetDirtyRect(newTool, rect);
        }
        return;
    }
    toolRetain(oldTool);
    toolRelease(canvas->activeTool);
    canvas->activeTool = oldTool;
}

}  // namespace

void canvasSetTool(EngineCanvas* canvas, const char* path, int32_t mask) {
    canvasSynchronized(canvas, [&] {
        EnginePreset* finger = canvas->fingerTool;
        EnginePreset* stylus = canvas->stylusTool;
        EnginePreset* newFinger = finger;
        EnginePreset* newStylus = stylus;
        // Every slot takes a reference to its new tool; a kept tool gets one more for
        // the swap, so the old references can all be released at the end.
        if (mask & kToolSlotFinger)
            newFinger = toolLoad(canvas, path);
        else
            toolRetain(newFinger);
        if (mask & kToolSlotStylus)
            newStylus = toolLoad(canvas, path);
        else
            toolRetain(newStylus);

        bool wet = isWet(canvas);
        if (wet && newFinger != finger && !stylus) handOver(canvas, finger, newFinger);
        if (wet && newStylus != stylus) handOver(canvas, stylus, newStylus);

        canvas->fingerTool = newFinger;
        canvas->stylusTool = newStylus;
        toolRelease(finger);
        toolRelease(stylus);
    });
}

EnginePreset* canvasGetStylusTool(EngineCanvas* canvas) {
    return canvasLocked([&] { return canvas->stylusTool; });
}

EnginePreset* canvasGetFingerTool(EngineCanvas* canvas) {
    return canvasLocked([&] { return canvas->fingerTool; });
}

void canvasReleaseActiveTool(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        if (canvas->activeTool) releaseActiveTool(canvas);
    });
}

void canvasReleaseActiveToolWhenStrokeEnds(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        // The stroke's own tool replaced the one that held the paint when it began; what
        // it leaves wet dries with it at its end, and the end releases it.
        if (canvas->activeTool && !deferredToStrokeEnd(canvas)) releaseActiveTool(canvas);
    });
}

void canvasDryWhenStrokeEnds(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        if (!deferredToStrokeEnd(canvas)) dry(canvas);
    });
}

void canvasDryAfterStroke(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        if (!canvas->dryWhenStrokeEnds) return;
        canvas->dryWhenStrokeEnds = 0;
        dry(canvas);
    });
}

bool canvasIsWet(EngineCanvas* canvas) {
    return canvasSynchronized(canvas, [&] { return isWet(canvas); });
}

void canvasDry(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] { dry(canvas); });
}

void canvasSetToolSounds(EngineCanvas* canvas, const char* forwardPath, const char* backwardPath, int32_t mask) {
    canvasSynchronized(canvas, [&] {
        bool finger = mask & kToolSlotFinger, stylus = mask & kToolSlotStylus;
        soundDeviceMakeCurrent(canvas->soundDevice);
        if (canvas->fingerSound != canvas->stylusSound) {
            if (finger) soundRelease(canvas->fingerSound);
            if (stylus) soundRelease(canvas->stylusSound);
        } else if (finger && stylus) {
            soundRelease(canvas->fingerSound);
        }
        EngineSound* sound = nullptr;
        if (forwardPath || backwardPath)
            sound = soundCreate(canvas->soundDevice, forwardPath, backwardPath,
                                canvasGetFloatParameter(canvas, "SoundMinimumVelocity"),
                                canvasGetFloatParameter(canvas, "SoundMaximumVelocity"));
        if (finger) canvas->fingerSound = sound;
        if (stylus) canvas->stylusSound = sound;
    });
}
