/*
 * Creates and destroys canvases and guards the work done on them. Locked calls hold the
 * process-wide engine lock; synchronized calls also bind the host's drawable and push the canvas's
 * GL state, once for the outermost call. Creation and destruction run inside such a section, with
 * the steps written out because the canvas is only half there. The rest swaps the host's
 * callbacks, clock, sound device and stroke pass, and forwards stroke steps to the current pass.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineLockWait.h"

#include "engine/canvas/CompositionBatch.h"
#include "engine/canvas/CompositionCache.h"
#include "engine/overlays/Cursor.h"
#include "engine/overlays/GuidesOverlay.h"
#include "engine/canvas/EngineInteractionState.h"
#include "engine/canvas/EngineStrokePass.h"
#include "engine/elements/ElementCanvasAccess.h"
#include "engine/resources/EngineLog.h"
#include "engine/gl/EngineProgram.h"
#include "engine/layers/EngineLayer.h"
#include "engine/presets/PresetEngineHooks.h"
#include "engine/resources/EngineLog.h"
#include "engine/resources/EngineResources.h"
#include "engine/selection/Selection.h"
#include "engine/sticker/EngineSticker.h"
#include "engine/sound/Sound.h"
#include "engine/tools/ColorMap.h"
#include "engine/tools/PresetAccess.h"
#include "engine/gl/AttributeArrays.h"
#include "engine/gl/TextureReleases.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// One recursive mutex serves every canvas. It is made once, on first use, and never
// destroyed: creating and destroying canvases on several threads then never races on
// its existence.
std::recursive_mutex& engineLock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

// How many times this thread holds the engine lock, so a wait can let go of it entirely.
thread_local int heldDepth = 0;

// The count matches the levels this thread holds only while the lock is taken through this class.
// A direct engineLock().lock() would go uncounted, and canvasWaitUnlocked would then keep one
// level held during its wait.
class HeldEngineLock {
public:
    HeldEngineLock() {
        engineLock().lock();
        ++heldDepth;
    }
    ~HeldEngineLock() {
        --heldDepth;
        engineLock().unlock();
    }
    HeldEngineLock(const HeldEngineLock&) = delete;
    HeldEngineLock& operator=(const HeldEngineLock&) = delete;
};

// Atomic, so canvasCount can read it without waiting for the engine lock.
std::atomic<int32_t> liveCanvases{0};

int64_t timeOfDayMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void callWithUserData(void (*slot)(void*), void* userData) {
    if (slot) slot(userData);
}

// The start of every synchronized body: the host's drawable and the canvas's GL state.
void enterSynchronized(EngineCanvas* canvas) {
    // The host is called before the GL state is pushed, and leaveSynchronized undoes the steps in
    // reverse order.
    callWithUserData(canvas->callbacks.bindDrawable, canvas->userData);
    glStatePush(&canvas->glState);
    canvas->inSynchronize = 1;
}

void leaveSynchronized(EngineCanvas* canvas) {
    // Cleared before the host hears of the end, so a synchronized call made from afterSynchronize
    // enters anew instead of running as a nested one.
    canvas->inSynchronize = 0;
    glStatePop(&canvas->glState);
    callWithUserData(canvas->callbacks.afterSynchronize, canvas->userData);
}

// The element code reads canvas settings through a small hook;
// the first canvas points it at the canvas settings and scale.
void connectEngineParts() {
    // Canvases may be created on several threads; call_once installs the hook for the first and
    // holds the others until it is in place.
    static std::once_flag connected;
    std::call_once(connected, [] {
        ElementCanvasAccess access;
        access.boolSetting = [](EngineCanvas* canvas, const char* name, bool fallback) {
            return canvasLocked([&] {
                // The key is looked up first so that a setting that was never stored gives the
                // caller's fallback.
                return mapContains(canvas->settings, mapStringKey(name)) ? canvasGetBoolParameter(canvas, name) : fallback;
            });
        };
        access.floatSetting = [](EngineCanvas* canvas, const char* name, float fallback) {
            return canvasLocked([&] {
                return mapContains(canvas->settings, mapStringKey(name)) ? canvasGetFloatParameter(canvas, name) : fallback;
            });
        };
        access.scale = [](EngineCanvas* canvas) { return canvasLocked([&] { return canvas->scale; }); };
        installElementCanvasAccess(access);
    });
}

// Takes the pointer by reference so the canvas's own field is cleared along with the queue.
void discardInput(EngineTaskQueue*& queue) {
    taskQueueFree(queue);
    queue = nullptr;
}

}  // namespace

EngineStrokePass* strokePassCreateEmpty() { return new EngineStrokePass; }

int32_t canvasCount() { return liveCanvases.load(); }

// The mutex is recursive, so a body may call locked functions again on the same thread. A null
// function gives 0 without taking the lock.
EngineWord canvasRunLocked(EngineBody function, void* argument) {
    if (!function) return 0;
    HeldEngineLock lock;
    return function(argument);
}

// Yielding with the lock held would not let a thread waiting for it go on, so the yield runs as a
// wait with the lock released.
void canvasLockYield() {
    canvasWaitUnlocked([] { std::this_thread::yield(); });
}

// Releases every level this thread holds, runs the wait and takes the same number back. At depth 2
// it unlocks twice and locks twice; a single unlock would leave the recursive mutex held. At depth
// 0 only the wait runs.
void canvasWaitUnlocked(const std::function<void()>& wait) {
    const int depth = heldDepth;
    // What this thread's context was left to settle lazily is settled now: the
    // bookkeeping is process-wide, and the next holder works on another context.
    if (depth) {
        textureReleasesSettle();
        attributeArraysSettle();
    }
    for (int i = 0; i < depth; ++i) engineLock().unlock();
    wait();
    for (int i = 0; i < depth; ++i) engineLock().lock();
    // Another thread may have used the shared attribute bookkeeping during the wait, so what it
    // says no longer describes this thread's context.
    if (depth) attributeArraysForget();
}

EngineWord canvasSynchronize(EngineCanvas* canvas, EngineBody function, void* argument) {
    if (!function) return 0;
    HeldEngineLock lock;
    // Read under the lock, so a set flag means this same thread is already inside a section. The
    // body then runs directly, without a second bind, push or afterSynchronize.
    if (canvas->inSynchronize) return function(argument);
    enterSynchronized(canvas);
    EngineWord result = function(argument);
    leaveSynchronized(canvas);
    return result;
}

namespace {

// Every sound goes before the device that plays it, the stroke sound included: a sound
// released after its device would touch a freed audio context.
void closeSound(EngineCanvas* canvas) {
    soundDeviceMakeCurrent(canvas->soundDevice);
    soundRelease(canvas->strokeSound);
    soundRelease(canvas->fingerSound);
    // Finger and stylus may share one sound, which must be released only once.
    if (canvas->stylusSound != canvas->fingerSound) soundRelease(canvas->stylusSound);
    canvas->strokeSound = canvas->fingerSound = canvas->stylusSound = nullptr;
    // The canvas still points at the freed device here; both callers overwrite soundDevice
    // straight after.
    soundDeviceFree(canvas->soundDevice);
}

}  // namespace

EngineCanvas* canvasCreate(int windowWidth, int windowHeight, int fitWidth, int fitHeight, int maxFramesPerSecond,
                           int patternEditing, void* userData, const EngineCallbacks* callbacks, float scale) {
    connectEngineParts();
    presetInstallEngineHooks();
    HeldEngineLock lock;
    auto* canvas = new EngineCanvas;
    ++liveCanvases;
    glStateInit(&canvas->glState);
    canvas->userData = userData;
    // Copied before enterSynchronized, which already calls bindDrawable from this table with
    // userData.
    if (callbacks) canvas->callbacks = *callbacks;
    canvas->now = timeOfDayMicros;

    enterSynchronized(canvas);
    canvasSetDefaultParameters(canvas);
    canvas->patternEditing = patternEditing;
    canvas->strokePass = strokePassCreateEmpty();
    canvas->state = stateCreateIdle();

    // A rate of zero or less falls back to 60. The period is a whole number of microseconds: 60
    // gives 16666, or 0.016666 seconds, and 120 gives 8333.
    int framesPerSecond = maxFramesPerSecond > 0 ? maxFramesPerSecond : 60;
    canvas->framePeriodMicros = 1000000 / static_cast<uint64_t>(framesPerSecond);
    canvas->framePeriodSeconds = static_cast<float>(canvas->framePeriodMicros) / 1000000.0f;
    canvas->clockTime = 0;
    canvas->lastTickMicros = canvas->now();

    canvas->windowWidth = windowWidth;
    canvas->windowHeight = windowHeight;
    canvas->fitWidth = fitWidth;
    canvas->fitHeight = fitHeight;
    canvas->scale = scale;

    canvas->layers = listCreate();
    canvas->guides = guidesCreate(nullptr, 1, 1);
    canvas->guidesPosition = 1;
    canvas->strokeFilterEnabled = 1;
    canvas->soundDevice = soundDeviceCreate();
    soundDeviceResume(canvas->soundDevice);
    canvas->stateChangeTasks = taskQueueCreate();
    canvas->inputReplay = taskQueueCreate();
    canvas->inputIncoming = taskQueueCreate();
    leaveSynchronized(canvas);
    return canvas;
}

void canvasDestroy(EngineCanvas* canvas) {
    if (!canvas) return;
    {
        // Held until the canvas is deleted. The mutex does not belong to the canvas, so it can be
        // unlocked afterwards.
        HeldEngineLock lock;
        // Pending input is dropped, never replayed.
        discardInput(canvas->inputIncoming);
        discardInput(canvas->inputReplay);

        enterSynchronized(canvas);
        toolRelease(canvas->fingerTool);
        toolRelease(canvas->stylusTool);
        toolRelease(canvas->activeTool);
        canvas->fingerTool = canvas->stylusTool = canvas->activeTool = nullptr;
        colorMapFree();
        // Frees a layer with GL objects, so it has to stay inside the synchronized section.
        compositionCacheFree(canvas);
        layerFree(canvas->paperLayer);
        layerFree(canvas->rulerMaskLayer);
        layerFree(canvas->scratchLayer);
        canvas->paperLayer = canvas->rulerMaskLayer = canvas->scratchLayer = nullptr;

        closeSound(canvas);
        canvas->soundDevice = nullptr;

        // Each layer is freed through its node before the list goes, since the loop needs the
        // nodes.
        for (EngineListNode* node = listFirstNode(canvas->layers); node; node = listNodeNext(node))
            layerFree(enginePointer<EngineLayer>(listNodeValue(node)));
        listFree(canvas->layers);
        canvas->layers = nullptr;
        // Points at one of the layers just freed, so it is only cleared.
        canvas->currentLayer = nullptr;
        layerFree(canvas->fillAnimationLayer);
        canvas->fillAnimationLayer = nullptr;
        stickerFree(canvas->sticker);
        canvas->sticker = nullptr;
        guidesFree(canvas->guides);
        canvas->guides = nullptr;

        canvasFreeParameters(canvas);
        programRelease(canvas->colorProgram);
        canvas->colorProgram = nullptr;
        compositionReleasePrograms(canvas);

        delete canvas->strokePass;
        canvas->strokePass = nullptr;
        // Takes the canvas too, so the state has to go while the canvas still exists.
        stateFree(canvas, canvas->state);
        canvas->state = nullptr;
        selectionFree(canvas->selection);
        canvas->selection = nullptr;
        cursorFree(canvas->cursor);
        canvas->cursor = nullptr;
        taskQueueFree(canvas->stateChangeTasks);
        canvas->stateChangeTasks = nullptr;

        // The steps of leaveSynchronized, with glStateForget added after the pop. Both host calls
        // read the callbacks and userData from the canvas, so they come before the delete.
        canvas->inSynchronize = 0;
        glStatePop(&canvas->glState);
        glStateForget(&canvas->glState);
        callWithUserData(canvas->callbacks.afterSynchronize, canvas->userData);
        callWithUserData(canvas->callbacks.deleteDrawable, canvas->userData);
        delete canvas;
    }
    // Lowered last, so canvasCount still includes a canvas that is being torn down.
    --liveCanvases;
}

void canvasSetCallbacks(EngineCanvas* canvas, void* userData, const EngineCallbacks* callbacks) {
    canvasLocked([&] {
        canvas->userData = userData;
        // Replaced together with userData under one lock, so no locked call sees a new table with
        // the old pointer. A null table becomes an empty one, whose slots are skipped.
        canvas->callbacks = callbacks ? *callbacks : EngineCallbacks{};
    });
}

bool canvasIsReady(EngineCanvas* canvas) {
    return canvasLocked([&] { return canvas->paperLayer != nullptr; });
}

int canvasGetState(EngineCanvas* canvas) {
    return canvasLocked([&] { return canvas->state ? static_cast<int>(canvas->state->number()) : 0; });
}

void canvasSetTimeSource(EngineCanvas* canvas, std::function<int64_t()> now) {
    canvasLocked([&] {
        // An empty function brings back the system clock.
        canvas->now = now ? std::move(now) : std::function<int64_t()>(timeOfDayMicros);
        // Read again from the new source, because a time from the old clock can't be compared with
        // it.
        canvas->lastTickMicros = canvas->now();
    });
}

void canvasSetSilent(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        closeSound(canvas);
        canvas->soundDevice = soundDeviceCreateSilent();
    });
}

// The canvas owns the pass it is given and deletes it when another replaces it or the canvas is
// destroyed. Passing the current pass again keeps it and only prepares it once more; null leaves
// the canvas without one, which the forwarding functions below check for.
void canvasSetStrokePass(EngineCanvas* canvas, EngineStrokePass* pass) {
    EngineStrokePass* previous = canvas->strokePass;
    canvas->strokePass = pass;
    // The old pass goes before the new one makes its layers: each is paper-sized, and a
    // wet pass handing over to another kept six of them beside the new pass's own.
    if (previous != pass) delete previous;
    if (pass) pass->prepare(canvas);
}

void canvasStrokePassBindTarget(EngineCanvas* canvas, uint8_t alphaTarget, const float* maskCentre) {
    if (canvas->strokePass) canvas->strokePass->bindTarget({canvas, alphaTarget, maskCentre});
}

void canvasStrokePassDeferTarget(EngineCanvas* canvas, uint8_t alphaTarget, const float* maskCentre) {
    if (!canvas->strokePass) return;
    const EngineStrokePassTarget target{canvas, alphaTarget, maskCentre};
    // The pass is asked to defer only when the canvas allows deferred draws. If it may not or will
    // not, the target is bound at once, so the request is not lost.
    if (!canvas->strokeDrawsDeferred || !canvas->strokePass->deferTarget(target)) canvas->strokePass->bindTarget(target);
}

void canvasStrokePassSettle(EngineCanvas* canvas) {
    if (canvas->strokePass) canvas->strokePass->settle();
}

void canvasStrokePassEndTarget(EngineCanvas* canvas) {
    if (canvas->strokePass) canvas->strokePass->endTarget(canvas);
}

void canvasStrokePassClipToMask(EngineCanvas* canvas) {
    if (canvas->strokePass) canvas->strokePass->clipToMask(canvas);
}

void canvasStrokePassClear(EngineCanvas* canvas, uint8_t keepStroke) {
    if (canvas->strokePass) canvas->strokePass->clear({canvas, keepStroke});
}

// Without a pass there is nothing to commit and the result is false. The record takes final last,
// after the rectangle, unlike the parameters here.
bool canvasStrokePassCommit(EngineCanvas* canvas, uint8_t final, float x, float y, float w, float h) {
    return canvas->strokePass && canvas->strokePass->commit({canvas, x, y, w, h, final});
}

void canvasReportNoTool(EngineCanvas* canvas) {
    if (!canvas->callbacks.warn) return;
    // Lives on the stack, so the host may use the record only during the call.
    EngineWarning warning{canvas->userData, 1};
    canvas->callbacks.warn(&warning);
}

void canvasReportStateChanged(void* report) {
    auto* r = static_cast<EngineStateChangeReport*>(report);
    // The callback is looked up when the report is delivered, so a table set since the report was
    // made is the one used. The change it points at must still be alive then.
    if (r->canvas->callbacks.canvasStateChanged) r->canvas->callbacks.canvasStateChanged(r->change);
}

bool canvasIsStrokeFilterEnabled(EngineCanvas* canvas) {
    // Any grid spacing other than 0 turns the filter off, whatever the flag says.
    return canvas->strokeFilterEnabled && canvas->gridSpacing == 0;
}
