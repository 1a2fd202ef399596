#pragma once

#include "engine/canvas/EngineCallbacks.h"
#include "engine/canvas/FrameRegion.h"
#include "engine/containers/EngineList.h"
#include "engine/containers/EngineMap.h"
#include "engine/containers/EngineQueue.h"
#include "engine/gl/EngineGLState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

// The root record of the drawing engine: one per drawing surface. It owns its GL state,
// the host's callbacks, the settings, the layers and the paper they compose into, the
// frame clock and the queues input waits in. The host talks to it only through the
// canvas operations, each run under the one engine lock, and hears back only through
// its callbacks.
struct EngineLayer;
struct EngineCompositionCache;
struct EngineStrokePass;
struct EngineInteractionState;
struct EngineGuides;
struct EnginePreset;
struct EngineSticker;
struct EngineSelection;
struct EngineCursor;
struct EngineSound;
struct EngineSoundDevice;
struct EngineProgram;

struct EngineCanvas {
    EngineGLState glState;
    uint8_t inSynchronize = 0;
    void* userData = nullptr;
    EngineCallbacks callbacks{};
    EngineMap* settings = nullptr;
    std::set<std::string> stringSettingNames;  // the settings whose words own a string
    int32_t patternEditing = 0;
    EngineStrokePass* strokePass = nullptr;
    EngineInteractionState* state = nullptr;
    uint64_t framePeriodMicros = 0;
    float framePeriodSeconds = 0;
    float clockTime = 0;
    int64_t lastTickMicros = 0;  // simulated wall-clock instant of the last step
    // The clock when the last frame replayed its input. What the pen did after it has not
    // reached the canvas yet: a frame that comes late (a busy main thread, a slow
    // renderer) catches the clock up past samples the host still holds.
    float replayClockTime = 0;
    int32_t windowWidth = -1, windowHeight = -1;
    int32_t fitWidth = 0, fitHeight = 0;
    float scale = 1;
    float backgroundColor[4] = {0, 0, 0, 0};
    EnginePreset* fingerTool = nullptr;
    EnginePreset* stylusTool = nullptr;
    EnginePreset* activeTool = nullptr;
    // A dry asked for while a stroke was drawn, done when the stroke ends.
    uint8_t dryWhenStrokeEnds = 0;
    int32_t paperWidth = 0, paperHeight = 0;
    float fitRotation = 0;
    EngineList* layers = nullptr;  // bottom first
    EngineSticker* sticker = nullptr;
    EngineSelection* selection = nullptr;
    EngineCursor* cursor = nullptr;
    EngineGuides* guides = nullptr;
    int32_t guidesPosition = 1;
    int32_t symmetryMode = 0;
    uint8_t straightLine = 0;
    uint32_t gridSpacing = 0;
    float gridSnapState[4] = {0, 0, 0, 0};
    int32_t gridSnapCounter = 0;
    uint8_t strokeFilterEnabled = 1;
    // Set while a frame replays its input: a stroke pass may hold the brushes' draws
    // back until the replay is over (see canvasStrokePassDeferTarget).
    uint8_t strokeDrawsDeferred = 0;
    float dirtyRect[4] = {0, 0, -1, -1};
    EngineLayer* paperLayer = nullptr;
    EngineLayer* currentLayer = nullptr;
    EngineLayer* rulerMaskLayer = nullptr;
    EngineLayer* scratchLayer = nullptr;
    EngineProgram* colorProgram = nullptr;
    std::map<std::string, EngineProgram*> compositionPrograms;  // batched composition, by modes
    int8_t compositionBatchState = 0;  // 0 unchecked, 1 batches match this GL, -1 they do not
    int compositionBatchLength = 7;    // layers a batch may hold on this GL
    EngineCompositionCache* compositionCache = nullptr;  // the layers below the current one
    int32_t paperStaleBox[4] = {0, 0, 0, 0};  // where the paper's other buffer is stale (x, y, w, h, GL rows)
    float patternRestCenter[2] = {0, 0};
    uint8_t patternOffsetPending = 0;
    int32_t fillAnimationState = 0;
    EngineLayer* fillAnimationLayer = nullptr;
    // The write stamp of the revealed layer's pixels as the fill left them: a reveal is
    // dropped once they change (an undo, a stroke), so it never hides newer pixels.
    uint64_t fillAnimationLayerStamp = 0;
    EngineSoundDevice* soundDevice = nullptr;
    EngineSound* fingerSound = nullptr;
    EngineSound* stylusSound = nullptr;
    EngineSound* strokeSound = nullptr;
    EngineTaskQueue* stateChangeTasks = nullptr;
    EngineTaskQueue* inputReplay = nullptr;
    EngineTaskQueue* inputIncoming = nullptr;
    // Undo commands handed to the host so far: tells whether anything was registered
    // after a given point (putting an unchanged cut sticker down rolls back only its cut).
    uint64_t undoRegistrations = 0;
    // What the last frame left in the host's drawable (partial redraws).
    EngineFrameMemory frameMemory;
    // The last frame left nothing to step or draw, so the host may have drawn none since:
    // the next frame skips the pause instead of catching it up.
    bool atRest = false;
    // Told when something the next frame shows has changed (see canvasSetFrameRequestHandler).
    void (*frameRequest)(void*) = nullptr;
    void* frameRequestData = nullptr;
    // Microseconds of wall-clock time; the time of day unless a host or test sets it.
    std::function<int64_t()> now;
};

// Creation and destruction. A negative window size means no drawable yet.
EngineCanvas* canvasCreate(int windowWidth, int windowHeight, int fitWidth, int fitHeight, int maxFramesPerSecond,
                           int patternEditing, void* userData, const EngineCallbacks* callbacks, float scale);
void canvasDestroy(EngineCanvas* canvas);
// The number of canvases alive in the process.
int32_t canvasCount();

// The engine lock: one recursive mutex for every canvas, so a body may call any other
// canvas operation. Both return 0 without doing anything when function is none.
using EngineBody = EngineWord (*)(void* argument);
EngineWord canvasRunLocked(EngineBody function, void* argument);
// Runs function with the host's drawable bound and the canvas's GL state current;
// nested calls on the same canvas run the body directly.
EngineWord canvasSynchronize(EngineCanvas* canvas, EngineBody function, void* argument);

// C++ conveniences over the two above, for bodies written as lambdas.
template <typename Body>
auto canvasLocked(Body&& body) {
    using Result = decltype(body());
    if constexpr (std::is_void_v<Result>) {
        canvasRunLocked([](void* b) -> EngineWord { (*static_cast<Body*>(b))(); return 0; }, &body);
    } else {
        Result result{};
        std::pair<Body*, Result*> call{&body, &result};
        canvasRunLocked([](void* c) -> EngineWord {
            auto* pair = static_cast<std::pair<Body*, Result*>*>(c);
            *pair->second = (*pair->first)();
            return 0;
        }, &call);
        return result;
    }
}

template <typename Body>
auto canvasSynchronized(EngineCanvas* canvas, Body&& body) {
    using Result = decltype(body());
    if constexpr (std::is_void_v<Result>) {
        canvasSynchronize(canvas, [](void* b) -> EngineWord { (*static_cast<Body*>(b))(); return 0; }, &body);
    } else {
        Result result{};
        std::pair<Body*, Result*> call{&body, &result};
        canvasSynchronize(canvas, [](void* c) -> EngineWord {
            auto* pair = static_cast<std::pair<Body*, Result*>*>(c);
            *pair->second = (*pair->first)();
            return 0;
        }, &call);
        return result;
    }
}

void canvasSetCallbacks(EngineCanvas* canvas, void* userData, const EngineCallbacks* callbacks);
bool canvasIsReady(EngineCanvas* canvas);
int canvasGetState(EngineCanvas* canvas);
// Replaces the frame clock's time source (microseconds); none restores the time of day.
void canvasSetTimeSource(EngineCanvas* canvas, std::function<int64_t()> now);
// Closes the canvas's sound output for good: a canvas no one hears (a tool sample)
// then pays nothing for sound, where pausing a device's mixer each time the canvas
// comes to rest costs milliseconds. Its stroke sounds, if any, go with the output.
void canvasSetSilent(EngineCanvas* canvas);

// The stroke pass and its forwarders; they do nothing (commit answers false) when the
// pass lacks the operation. Installing a pass frees the one before it, then prepares it.
void canvasSetStrokePass(EngineCanvas* canvas, EngineStrokePass* pass);
void canvasStrokePassBindTarget(EngineCanvas* canvas, uint8_t alphaTarget, const float* maskCentre);
void canvasStrokePassEndTarget(EngineCanvas* canvas);
// Binds the target like canvasStrokePassBindTarget, except that while the canvas defers
// stroke draws a pass that can hold them back lets the stamping brushes lay their draws
// into a list instead, drawn target by target when settled (a segment's coverage and
// colour then no longer switch framebuffers twice). Only the stamping brushes' draws
// may follow; canvasStrokePassEndTarget ends either.
void canvasStrokePassDeferTarget(EngineCanvas* canvas, uint8_t alphaTarget, const float* maskCentre);
// Draws what the pass holds back; every other pass operation does so first itself.
void canvasStrokePassSettle(EngineCanvas* canvas);
void canvasStrokePassClipToMask(EngineCanvas* canvas);
void canvasStrokePassClear(EngineCanvas* canvas, uint8_t keepStroke);
bool canvasStrokePassCommit(EngineCanvas* canvas, uint8_t final, float x, float y, float w, float h);
void canvasReportNoTool(EngineCanvas* canvas);
struct EngineStateChangeReport {
    EngineCanvas* canvas;
    EngineStateChange* change;
};
void canvasReportStateChanged(void* report);
bool canvasIsStrokeFilterEnabled(EngineCanvas* canvas);

// Settings: each name is always written and read with one type; a name never set
// reads 0, false, 0.0 or none. Strings are the map's own copies, valid until the name
// is set again.
void canvasSetDefaultParameters(EngineCanvas* canvas);
void canvasFreeParameters(EngineCanvas* canvas);
void canvasSetIntParameter(EngineCanvas* canvas, const char* name, int value);
void canvasSetFloatParameter(EngineCanvas* canvas, const char* name, float value);
void canvasSetStringParameter(EngineCanvas* canvas, const char* name, const char* value);
int canvasGetIntParameter(EngineCanvas* canvas, const char* name);
bool canvasGetBoolParameter(EngineCanvas* canvas, const char* name);
float canvasGetFloatParameter(EngineCanvas* canvas, const char* name);
const char* canvasGetStringParameter(EngineCanvas* canvas, const char* name);

// Frame and view transform. Paper positions run top-down; layer rows bottom-up.
void canvasDrawFrame(EngineCanvas* canvas);
// Whether a frame drawn now would show or step anything: queued input, a dirty rectangle,
// a state that waits on the clock, a fill reveal, a floating sticker or lasso (their
// outlines march), a sound about to start, or a view, paper or overlay unlike what the
// last frame left in the drawable. A host may skip frames while it answers no. Binds the
// host's drawable, as a synchronized call does.
bool canvasNeedsFrame(EngineCanvas* canvas);
// Whether input waits for the next frame (a host about to read the layers and end the
// canvas draws frames until none does: input left queued goes with the canvas).
bool canvasHasQueuedInput(EngineCanvas* canvas);
// The host's handler is called, on whichever thread made the change, when something the
// next frame shows changes (input queued, a dirty rectangle, a state switch, the view
// moved or resized, the drawable lost), so a host that stopped drawing at rest starts
// again. It may run under the engine lock: it should only note the request.
void canvasSetFrameRequestHandler(EngineCanvas* canvas, void (*handler)(void* data), void* data);
void canvasRequestFrame(EngineCanvas* canvas);
// The host declares whether its drawable keeps its pixels from one frame to the next (a
// framebuffer object does). Then a frame draws only what changed since the last one;
// otherwise, and until a host declares it, every frame draws the whole window.
void canvasSetDrawableKeepsContents(EngineCanvas* canvas, bool keeps);
// The drawable's pixels are gone or unknown (re-made, resized, context lost): the next
// frame draws the whole window.
void canvasInvalidateDrawable(EngineCanvas* canvas);
void canvasResize(EngineCanvas* canvas, int width, int height);
void canvasSetWindowSize(EngineCanvas* canvas, int windowWidth, int windowHeight, int fitWidth, int fitHeight,
                         float scale, bool animated);
int canvasGetWidth(EngineCanvas* canvas);
int canvasGetHeight(EngineCanvas* canvas);
float canvasGetFitRotation(EngineCanvas* canvas);
void canvasSetBackgroundColor(EngineCanvas* canvas, float r, float g, float b, float a);
void canvasGetTransform(EngineCanvas* canvas, float* centre, float* size, float* rotation);
void canvasSetTransform(EngineCanvas* canvas, float centreX, float centreY, float width, float height, float rotation);
void canvasSetNeedsDisplayInRect(EngineCanvas* canvas, int x, int y, int w, int h);
void canvasUnionDirtyRect(EngineCanvas* canvas, float x, float y, float w, float h);
void canvasFitView(EngineCanvas* canvas, bool animated);
void canvasComputeFit(EngineCanvas* canvas, float centre[2], float size[2], float* rotation);
void canvasViewToPaper(EngineCanvas* canvas, float x, float y, float* paperX, float* paperY);
void canvasPaperToView(EngineCanvas* canvas, float x, float y, float* viewX, float* viewY);
void canvasReadPaperTransform(EngineCanvas* canvas, float centre[2], float size[2], float* rotation);
void canvasWritePaperTransform(EngineCanvas* canvas, const float centre[2], const float size[2], float rotation);
void canvasBeginPatternOffset(EngineCanvas* canvas);
void canvasApplyPatternOffset(EngineCanvas* canvas);
// Queues an input task for the next frame (input skips the engine lock).
void canvasQueueInput(EngineCanvas* canvas, void* argument, EngineTaskFunction run, EngineTaskFunction cleanup);

// Layer list and composition. Indexes are list positions, bottom first; a position
// past the end means no layer.
EngineLayer* canvasCreateLayer(EngineCanvas* canvas, uint32_t index);
void canvasClearLayer(EngineCanvas* canvas, uint32_t index);
void canvasDeleteLayer(EngineCanvas* canvas, uint32_t index);
void canvasMoveLayer(EngineCanvas* canvas, uint32_t from, uint32_t to);
void canvasCopyLayer(EngineCanvas* canvas, uint32_t from, uint32_t to);
void canvasMergeLayers(EngineCanvas* canvas, uint32_t from, uint32_t to);
void canvasSelectLayer(EngineCanvas* canvas, uint32_t index);
int canvasGetCurrentLayerIndex(EngineCanvas* canvas);
uint32_t canvasGetLayerCount(EngineCanvas* canvas);
EngineLayer* canvasGetLayer(EngineCanvas* canvas, uint32_t index);
EngineLayer* canvasGetOverrideDrawLayer(EngineCanvas* canvas);
void canvasSetLayerHidden(EngineCanvas* canvas, uint32_t index, bool hidden);
bool canvasIsLayerHidden(EngineCanvas* canvas, uint32_t index);
void canvasSetLayerCompositingMode(EngineCanvas* canvas, uint32_t index, uint32_t mode);
uint32_t canvasGetLayerCompositingMode(EngineCanvas* canvas, uint32_t index);
void canvasSetLayerOpacity(EngineCanvas* canvas, uint32_t index, float opacity);
float canvasGetLayerOpacity(EngineCanvas* canvas, uint32_t index);
void canvasSetLayerAlphaLocked(EngineCanvas* canvas, uint32_t index, bool locked);
bool canvasIsLayerAlphaLocked(EngineCanvas* canvas, uint32_t index);
void canvasSetLayerGrouped(EngineCanvas* canvas, uint32_t index, bool grouped);
bool canvasIsLayerGrouped(EngineCanvas* canvas, uint32_t index);
EngineLayer* canvasCreateFlattenedLayer(EngineCanvas* canvas, int width, int height, bool transparent, int placement);
void canvasComposeLayers(EngineCanvas* canvas, EngineLayer* target);
void canvasDrawClippedLayer(EngineCanvas* canvas, EngineLayer* base, EngineLayer* grouped);
