#pragma once

#include <cstdint>

// Input as the host hands it over: small records pushed onto the canvas's incoming
// queue without the engine lock, replayed at the start of the next frame to whatever
// interaction state is current then. Coordinates are view pixels; times microseconds.
struct EngineCanvas;

enum : int32_t {
    kTouchKindFinger = 0,
    kTouchKindPencil = 2,
};

enum : int32_t {
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchEnded = 2,  // cancelled touches arrive as ended
};

enum : int32_t {
    kKeyPressed = 0,
    kKeyReleased = 1,
};

// Keyboard usages the engine reacts to.
enum : uint64_t {
    kKeySpace = 44,
    kKeyLeftAlt = 226,
    kKeyLeftCommand = 227,
    kKeyRightAlt = 230,
    kKeyRightCommand = 231,
};

struct EngineTouchEvent {
    EngineCanvas* canvas;
    char* uuid;  // owned copy; none is a valid identity of its own
    int32_t kind;
    int32_t phase;
    uint64_t timestamp;
    float x, y;
    float force;
    float altitude;
    float azimuthX, azimuthY;
};

struct EngineKeyEvent {
    EngineCanvas* canvas;
    int32_t state;
    uint64_t timestamp;
    uint64_t usage;
};

struct EngineScrollEvent {
    EngineCanvas* canvas;
    float x, y;
    float dx, dy;
};

struct EngineHoverEvent {
    EngineCanvas* canvas;
    float x, y;
    float z;
    int32_t pencil;
};

// The host's queue operations. None takes the engine lock; an event that cannot be
// allocated is dropped.
void canvasTouchBegan(EngineCanvas* canvas, const char* uuid, uint64_t timestamp, float x, float y);
void canvasTouchMoved(EngineCanvas* canvas, const char* uuid, uint64_t timestamp, float x, float y);
void canvasTouchEnded(EngineCanvas* canvas, const char* uuid, uint64_t timestamp, float x, float y);
void canvasPencilTouchBegan(EngineCanvas* canvas, const char* uuid, uint64_t timestamp, float x, float y, float force,
                            float altitude, float azimuthX, float azimuthY);
void canvasPencilTouchMoved(EngineCanvas* canvas, const char* uuid, uint64_t timestamp, float x, float y, float force,
                            float altitude, float azimuthX, float azimuthY);
void canvasPencilTouchEnded(EngineCanvas* canvas, const char* uuid, uint64_t timestamp, float x, float y, float force,
                            float altitude, float azimuthX, float azimuthY);
void canvasKeyPressed(EngineCanvas* canvas, uint64_t timestamp, uint64_t usage);
void canvasKeyReleased(EngineCanvas* canvas, uint64_t timestamp, uint64_t usage);
void canvasScroll(EngineCanvas* canvas, float x, float y, float dx, float dy);
void canvasHover(EngineCanvas* canvas, int32_t pencil, float x, float y, float z);

// Records. Each create answers none when allocation fails.
EngineTouchEvent* eventTouchCreate(EngineCanvas* canvas, const char* uuid, int32_t kind, int32_t phase,
                                   uint64_t timestamp, float x, float y, float force, float altitude, float azimuthX,
                                   float azimuthY);
EngineTouchEvent* eventFingerTouchCreate(EngineCanvas* canvas, const char* uuid, int32_t phase, uint64_t timestamp,
                                         float x, float y);
EngineTouchEvent* eventPencilTouchCreate(EngineCanvas* canvas, const char* uuid, int32_t phase, uint64_t timestamp,
                                         float x, float y, float force, float altitude, float azimuthX,
                                         float azimuthY);
EngineTouchEvent* eventTouchCopy(const EngineTouchEvent* event);
EngineKeyEvent* eventKeyCreate(EngineCanvas* canvas, int32_t state, uint64_t timestamp, uint64_t usage);
EngineScrollEvent* eventScrollCreate(EngineCanvas* canvas, float x, float y, float dx, float dy);
EngineHoverEvent* eventHoverCreate(EngineCanvas* canvas, int32_t pencil, float x, float y, float z);
void eventTouchFree(EngineTouchEvent* event);
void eventKeyFree(EngineKeyEvent* event);
void eventScrollFree(EngineScrollEvent* event);
void eventHoverFree(EngineHoverEvent* event);

// Two records are the same touch when both uuids are none or both are equal strings.
bool eventIsSameTouch(const EngineTouchEvent* a, const EngineTouchEvent* b);

// Frame-time hooks, under the engine lock: replays the input queued since the last
// frame, and steps the current state's clock.
void canvasReplayInput(EngineCanvas* canvas);
void canvasUpdateState(EngineCanvas* canvas, float time, float dt);
// True while the event being delivered is the last queued for this frame.
bool canvasIsLastQueuedTouch(EngineCanvas* canvas, const EngineTouchEvent* event, const EngineTouchEvent* tracked);
