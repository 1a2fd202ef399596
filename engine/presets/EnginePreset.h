#pragma once

// The engine's tool: the settings read from a preset document plus the three elements
// that shape a stroke (a filter smoothing the points, an animator turning speed and
// pressure into brush properties, a brush laying stamps). Presets are reference-counted
// and cached per GL context by resource name.

#include "engine/elements/EngineAnimator.h"
#include "engine/elements/EngineElement.h"
#include "engine/elements/EngineFilter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct EngineCanvas;
struct EngineDarkenEdgesPrograms;
struct EngineTouchEvent;
class Speed;

// A pixel image the app hands over as a grain or a fill pattern. Mode 6 is a coloured
// RGBA pattern (4 bytes a pixel), other modes are grey patterns (1 byte a pixel) with a
// grain mode; bit 0x100 marks an inverted pattern. A named pattern has no pixels and
// -1 for its sizes.
struct EngineImage {
    std::string name;
    int32_t width = -1;
    int32_t height = -1;
    std::vector<uint8_t> pixels;
    int32_t patternWidth = -1;
    int32_t patternHeight = -1;
    float ratio = 0.0f;
    int32_t mode = 0;
    uint8_t randomOffset = 0;
    uint8_t inverted = 0;  // as the app gave it; image pixels already carry it
};

inline constexpr int32_t kGrainModeInverted = 0x100;
inline constexpr int32_t kImageModeColored = 6;

struct PresetGrainSlot {
    std::vector<std::string> textures;  // split from texturesText at ":"
    std::optional<std::string> texturesText;
    float factor = 0.0f;
    float gamma = 0.0f;
    int32_t mode = 0;  // grain mode; bit 0x100 inverted
    uint8_t randomOffset = 0;
    std::unique_ptr<EngineImage> image;  // takes precedence over the names
};

struct PresetDarkenEdges {
    uint8_t enabled = 0;
    int32_t mode = 1;  // layer compositing mode, multiply
    float size = 1.0f;
    float blurSize = 0.0f;
    int32_t blurMultiplier = 1;
    float noise = 0.0f;
    std::optional<std::string> noiseFile;
    float opacity = 1.0f;
};

// One Speed read from the document, with the values as read so that slider changes
// rescale against them and never accumulate.
struct PresetAnimatedProperty {
    Speed* speed = nullptr;
    float fromValue = 0.0f;
    float toValue = 1.0f;
    float fromPressureValue = 0.0f;
    float toPressureValue = 1.0f;
    float startValue = 0.0f;
    float baseValue = 0.0f;  // tap width for "brushWidth", toValue × tap alpha for "color.a"
};

// Delayed rendering keeps one record per segment end within the end distance.
struct PresetStrokeRecord {
    float x = 0.0f;
    float y = 0.0f;
    EngineAnimatorValues values;
    float length = 0.0f;
};

enum : int32_t { kSelectionModeDraw = 0, kSelectionModeFill = 1, kSelectionModeCut = 2 };
enum : int32_t { kFillFlagStrokes = 1, kFillFlagTaps = 2 };

struct EnginePreset {
    EngineCanvas* canvas = nullptr;
    std::optional<std::string> cacheName;
    int32_t refcount = 1;
    std::optional<std::string> tipName;
    std::vector<PresetAnimatedProperty> animatedProperties;
    std::optional<std::vector<float>> points;  // during a stroke: x, y alternating
    std::optional<std::vector<PresetStrokeRecord>> records;  // during a delayed stroke
    uint8_t redrawing = 0;
    uint8_t finished = 0;
    float dirtyRect[4] = {0, 0, -1, -1};
    uint32_t seed = 0;
    EngineHeld<EngineAnimator> animator;
    EngineHeld<EngineFilter> filter;
    EngineHeld<EngineElement> brush;
    float layerOpacity = 1.0f;
    int32_t layerCompositingMode = 0;
    PresetGrainSlot grains[3];
    float grainScale = 3.0f / 7.0f;
    float grainRotation = 0.0f;
    float grainBackgroundColor[4] = {0, 0, 0, 0};
    float layerGrainPower = 1.0f;
    int32_t layerWet = 0;
    PresetDarkenEdges darkenEdges[2];
    std::shared_ptr<EngineDarkenEdgesPrograms> darkenEdgesPrograms;  // built at the first darkening
    int32_t layerSelectionMode = kSelectionModeDraw;
    int32_t fillFlags = kFillFlagStrokes | kFillFlagTaps;
    float color[3] = {1, 1, 1};
    float rememberedMixRate = -1.0f;
    uint8_t erasing = 0;
    int32_t alphaMode = 0;
    float layerMinBrushWidth = 0.2f, layerMaxBrushWidth = 5.0f;
    float layerMinBrushAlpha = 0.1f, layerMaxBrushAlpha = 1.0f;
    float layerMinOpacity = 0.01f, layerMaxOpacity = 1.0f;
    float layerSpeedHeightMin = 0.0f, layerSpeedHeightMax = 1.0f;
    float layerSpeedMinimumHeightMin = 0.0f, layerSpeedMinimumHeightMax = 1.0f;
    float layerPressureHeightMin = 0.0f, layerPressureHeightMax = 1.0f;
    float layerPressureMinimumHeightMin = 0.0f, layerPressureMinimumHeightMax = 1.0f;
    float layerSpeedTextureRatio = 1.0f, layerPressureTextureRatio = 1.0f;
    int32_t alphaDynamicSetting = 0;
    std::vector<EngineImage> fillPatterns;
    std::optional<std::string> contourPath;
    float fillOpacity = 1.0f;
    float fillRotation = 0.0f;
    float fillScale = 3.0f / 7.0f;
    float fillBackgroundColor[4] = {0, 0, 0, 0};

    EnginePreset();
    ~EnginePreset();
    EnginePreset(const EnginePreset&) = delete;
    EnginePreset& operator=(const EnginePreset&) = delete;
};

// Lifecycle. presetCreateFromXML answers none, with a logged reason, for a document that
// is not well-formed XML; presetLoad answers none for a missing name or resource too.
EnginePreset* presetCreateFromXML(EngineCanvas* canvas, const uint8_t* data, size_t length);
EnginePreset* presetLoad(EngineCanvas* canvas, const char* name);
void presetRetain(EnginePreset* preset);
void presetRelease(EnginePreset* preset);
