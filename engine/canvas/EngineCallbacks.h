/*
 * Fixes the layout shared by the engine and its host: the callback table and the records its slots
 * receive. The engine fills a record, passes its address to the slot, and the host reads it during
 * the call. Where a record holds pointers to numbers, the host can answer by writing through them;
 * two slots answer with a returned byte instead or as well.
 */
#pragma once

#include <cstdint>

// The host's side of the engine: a table of 26 callbacks, copied into the canvas. A
// slot left empty is skipped. Slots without values receive the canvas's userData;
// the others receive one record whose first field is userData.
struct EngineLayer;
struct EngineSticker;
struct EngineGuides;

// Both functions take the argument stored beside them, so the three travel together.
struct EngineUndoCommand {
    void* userData;
    void (*perform)(void* argument);
    void (*dealloc)(void* argument);
    void* argument;
    const char* name;
};

struct EngineColorPicked {
    void* userData;
    float x, y;  // view pixels of the picked point, long-press offset included
    float r, g, b, a;
    uint8_t continuously;  // 1 while the finger moves
};

struct EngineLayerCut {
    void* userData;
    EngineLayer* layer;
    int32_t width, height;
    const uint8_t* pixels;  // top row first; valid only during the call
};

// Layer field codes of layerFieldWasUpdated.
enum : int32_t {
    // These numbers reach the host as the event's field, so existing ones must keep their values;
    // 3 and 6 have no name here.
    kLayerFieldCompositingMode = 1,
    kLayerFieldPixels = 2,
    kLayerFieldOpacity = 4,
    kLayerFieldHidden = 5,
    kLayerFieldAlphaLocked = 7,
    kLayerFieldGrouped = 8,
};

// One record serves slots 11 to 14.
struct EngineLayerEvent {
    void* userData;
    EngineLayer* layer;
    int32_t field;
    int32_t index;
    int32_t to;
};

struct EngineStickerEvent {
    void* userData;
    EngineSticker* sticker;
    uint8_t allowPatternCreation;
    int32_t field;
};

struct EngineGuidesEvent {
    void* userData;
    EngineGuides* guides;
    int32_t field;
};

// The slot returns nothing, so x and y are pointers the host can change in place.
struct EngineTouchTransform {
    void* userData;
    float* x;
    float* y;
    uint8_t initialization;
};

struct EnginePointTransform {
    void* userData;
    float* x;
    float* y;
};

// Used both for the question in slot 21, which returns a byte, and for the notice in slot 22,
// which returns nothing.
struct EngineStateChange {
    void* userData;
    int32_t from;
    int32_t to;
};

struct EngineTransformChange {
    void* userData;
    float oldCenterX, oldCenterY, oldWidth, oldHeight, oldRotation;
    float newCenterX, newCenterY, newWidth, newHeight, newRotation;
};

struct EngineWarning {
    void* userData;
    int32_t code;  // 1: a stroke or tap without a tool
};

// The position is passed by value, while opacity and mode are pointers the host can write through.
struct EngineOverrideDraw {
    void* userData;
    float x, y;  // paper pixels
    uint8_t initialization;
    float* opacity;
    int32_t* mode;
};

// The order of the members is the slot number, so a new callback can't be put in the middle
// without shifting those after it.
struct EngineCallbacks {
    void (*bindDrawable)(void* userData);                           // 0
    void (*afterSynchronize)(void* userData);                       // 1
    void (*deleteDrawable)(void* userData);                         // 2
    void (*registerUndo)(EngineUndoCommand* command);               // 3
    void (*rollback)(void* userData);                               // 4
    void (*undo)(void* userData);                                   // 5
    void (*redo)(void* userData);                                   // 6
    void (*beginUndoGrouping)(void* userData);                      // 7
    void (*endUndoGrouping)(void* userData);                        // 8
    void (*colorWasPicked)(EngineColorPicked* info);                // 9
    void (*layerWasCut)(EngineLayerCut* info);                      // 10
    void (*layerWasCreated)(EngineLayerEvent* event);               // 11
    void (*layerWasDeleted)(EngineLayerEvent* event);               // 12
    void (*layerWasMoved)(EngineLayerEvent* event);                 // 13
    void (*layerFieldWasUpdated)(EngineLayerEvent* event);          // 14
    void (*stickerWasCreated)(EngineStickerEvent* event);           // 15
    void (*stickerWasDeleted)(EngineStickerEvent* event);           // 16
    void (*stickerFieldWasUpdated)(EngineStickerEvent* event);      // 17
    void (*guidesFieldWasUpdated)(EngineGuidesEvent* event);        // 18
    void (*transformTouch)(EngineTouchTransform* touch);            // 19
    void (*transformPoint)(EnginePointTransform* point);            // 20
    uint8_t (*canvasStateShouldChange)(EngineStateChange* change);  // 21
    void (*canvasStateChanged)(EngineStateChange* change);          // 22
    void (*canvasTransformChanged)(EngineTransformChange* change);  // 23
    void (*warn)(EngineWarning* warning);                           // 24
    uint8_t (*overrideDraw)(EngineOverrideDraw* request);           // 25
};

// Catches a slot added or removed, 208 bytes being expected with 8-byte pointers, but not two
// slots that changed places.
static_assert(sizeof(EngineCallbacks) == 26 * sizeof(void (*)()), "the host table has 26 slots");
