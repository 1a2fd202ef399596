/*
 * Stores the canvas's named settings in one string-keyed map whose values are single words: an
 * int, the bits of a float, or a pointer to an owned string. The map does not record which kind a
 * word is, so a name must be read and written with the same type throughout.
 * canvasSetDefaultParameters has to run first, since the setters do nothing without a map, and
 * canvasFreeParameters ends its life. stringSettingNames lists the names whose words are heap
 * strings to be freed.
 */
#include "engine/canvas/EngineCanvas.h"

#include "engine/containers/EngineStrings.h"

#include <cstring>

namespace {

// Keeps the bit pattern instead of converting the number, so fractions survive: 0.5f is stored as
// 0x3F000000. Copying with memcpy avoids the undefined behaviour of reading a float through an
// integer pointer.
EngineWord wordFromFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatFromWord(EngineWord word) {
    auto bits = static_cast<uint32_t>(word);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Going through uint32_t stops a negative value from sign-extending into a wider word: -1 is
// stored as 0xFFFFFFFF.
EngineWord intWord(int value) { return static_cast<uint32_t>(value); }

struct IntDefault {
    const char* name;
    int value;
};

struct FloatDefault {
    const char* name;
    float value;
};

const IntDefault kIntDefaults[] = {
    {"UndoDiscreteGesturesEnabled", 1}, {"UndoContinuousGesturesEnabled", 0}, {"SlopedGridEnabled", 0},
    {"AutoStraightLineEnabled", 1},     {"PressureEnabled", 1},               {"CursorEnabled", 1},
    {"FloodAnimationEnabled", 1},       {"PT1Adaptive", 1},                   {"ToolAutocomplete", 1},
    {"GestureRecognizerRecognitionLimit", 2}, {"DeferredStrokeDrawsEnabled", 1},
};

// Being in this table decides the encoding, even for whole numbers. Margin is stored as the bits
// of 200.0f, which canvasGetIntParameter would return as 1128792064.
const FloatDefault kFloatDefaults[] = {
    {"Snap", 0.02f},
    {"SnapMargin", 0.025f},
    {"Margin", 200},
    {"SnapAngle", 3},
    {"FingerTolerance", 0},
    {"StylusTolerance", 5},
    {"LongPressDelay", 0.5f},
    {"LongPressOffsetX", 0},
    {"LongPressOffsetY", -40},
    {"EnableUndoGesturesDelay", 0.3f},
    {"MoveDelay", 0.3f},
    {"PinchInDelay", 0.1f},
    {"AngleLimit", 5},
    {"AngleLimitAfterPinch", 5},
    {"AngleThreshold", 10},
    {"MinScale", 1},
    {"MaxScale", 6},
    {"MinInteractiveScale", 0.5f},
    {"MaxInteractiveScale", 9},
    {"ScaleLimitAfterRotation", 1.5f},
    {"AutoStraightLineDelay", 0.5f},
    {"AutoStraightLineTolerance", 3},
    {"StraightLineTolerance", 5},
    {"SoundVolume", 1},
    {"SoundMinimumVelocity", 500},
    {"SoundMaximumVelocity", 3000},
    {"MinimumPressure", 0.1f},
    {"DisableHoverGestureDelay", 0.3f},
    {"PT1MinTimeConstant", 0.03f},
    {"PT1MaxTimeConstant", 0.4f},
    {"PT1MinSpeed", 0},
    {"PT1MaxSpeed", 1000},
};

EngineWord readWord(EngineCanvas* canvas, const char* name) {
    return canvasLocked([&] { return mapGet(canvas->settings, mapStringKey(name)); });
}

// Overwrites the old word without freeing it, so it must not be used on a name that holds a
// string.
void writeWord(EngineCanvas* canvas, const char* name, EngineWord word) {
    canvasLocked([&] {
        if (!canvas->settings || !name) return;
        mapSet(canvas->settings, mapStringKey(name), word);
    });
}

}  // namespace

void canvasSetDefaultParameters(EngineCanvas* canvas) {
    canvasLocked([&] {
        // The map must exist before the string defaults below, which would otherwise be ignored.
        // An earlier map is not freed here, so canvasFreeParameters has to come first when setting
        // up again.
        canvas->settings = mapCreateStringKeyed();
        for (const auto& setting : kIntDefaults) mapSet(canvas->settings, mapStringKey(setting.name), intWord(setting.value));
        for (const auto& setting : kFloatDefaults)
            mapSet(canvas->settings, mapStringKey(setting.name), wordFromFloat(setting.value));
        canvasSetStringParameter(canvas, "BackgroundTexturePath", nullptr);
        canvasSetStringParameter(canvas, "PatternRectangleColor", "#ff000000");
    });
}

void canvasFreeParameters(EngineCanvas* canvas) {
    canvasLocked([&] {
        // The strings are reachable only through the map, so they are freed before it.
        for (const std::string& name : canvas->stringSettingNames)
            memoryFree(enginePointer<char>(mapGet(canvas->settings, mapStringKey(name.c_str()))));
        canvas->stringSettingNames.clear();
        mapFree(canvas->settings);
        canvas->settings = nullptr;
    });
}

void canvasSetIntParameter(EngineCanvas* canvas, const char* name, int value) { writeWord(canvas, name, intWord(value)); }

void canvasSetFloatParameter(EngineCanvas* canvas, const char* name, float value) {
    writeWord(canvas, name, wordFromFloat(value));
}

void canvasSetStringParameter(EngineCanvas* canvas, const char* name, const char* value) {
    canvasLocked([&] {
        if (!canvas->settings || !name) return;
        const char* current = enginePointer<const char>(mapGet(canvas->settings, mapStringKey(name)));
        // A null result can mean a stored null or an unknown name. Only the stored null returns
        // here; a new name goes on to be recorded.
        if (!current && !value && mapContains(canvas->settings, mapStringKey(name))) return;
        // Equal text keeps the existing copy, so pointers already given out stay valid.
        if (current && value && !std::strcmp(current, value)) return;
        // The new text is copied before the old is freed, so value may point into the old string.
        EngineWord previous = mapSet(canvas->settings, mapStringKey(name), engineWord(stringDuplicate(value)));
        memoryFree(enginePointer<char>(previous));
        canvas->stringSettingNames.insert(name);
    });
}

int canvasGetIntParameter(EngineCanvas* canvas, const char* name) {
    return static_cast<int>(static_cast<uint32_t>(readWord(canvas, name)));
}

// Only the low byte counts, so 1 is true but 256 is false, and so is a stored 1.0f, whose bits are
// 0x3F800000.
bool canvasGetBoolParameter(EngineCanvas* canvas, const char* name) { return (readWord(canvas, name) & 0xff) != 0; }

float canvasGetFloatParameter(EngineCanvas* canvas, const char* name) { return floatFromWord(readWord(canvas, name)); }

// The canvas owns the returned string, which lasts until the name is given different text or the
// parameters are freed.
const char* canvasGetStringParameter(EngineCanvas* canvas, const char* name) {
    return enginePointer<const char>(readWord(canvas, name));
}
