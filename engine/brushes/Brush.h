#pragma once

// The stamping brush: lays textured, rotated and jittered dabs along a stroke as
// batched GL quads (64 to a draw) into whatever target is bound. Its settings are
// public fields named after the preset attributes; setters exist where a value needs
// more than storing (widths, angles, dabs, textures, programs).

#include "engine/brushes/BrushDrawState.h"
#include "engine/brushes/EngineBrush.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct EngineLayer;
struct EngineProgram;

constexpr int kBrushBatchQuads = 64;
constexpr int kBrushMixRingSlots = 100;

// The settings a tap stamps with, kept apart from the stroke's.
struct BrushTapSettings {
    float color[4] = {0, 0, 0, 0.05f};
    float width = 16;
    float squash = 1;
    float rotation[2] = {1, 0};  // cosine, sine
    EngineProgram* program = nullptr;
    std::optional<std::string> programName;
    int32_t blendSrcFactor = GL_ONE;
    int32_t blendDstFactor = GL_ONE_MINUS_SRC_ALPHA;
    std::optional<std::string> dabNames;
    std::vector<GLuint> dabTextures;
    float dabRatio = 1;
    float dabCoverage = 1;  // share of the dab texture's side the disc can reach
    float sizeJitter = 0;
    float positionJitter = 0;
    float angleJitter = 0;
    float opacityJitter = 0;
    float colorHueJitter = 0;
    float colorSaturationJitter = 0;
    float colorLuminosityJitter = 0;
    int32_t colorJitterMode = 0;
};

// The slowly wandering jitter: previous and next targets eased between over a period.
struct BrushJitterState {
    uint8_t restart = 0;
    float positionXPrevious = 0, positionXNext = 0;
    float positionYPrevious = 0, positionYNext = 0;
    float sizePrevious = 1, sizeNext = 1;
    float huePrevious = 0, saturationPrevious = 0, lightnessPrevious = 0;
    float hueNext = 0, saturationNext = 0, lightnessNext = 0;
    float phase = 0;
    float period = 0;
};

// Wet colour mixing with the paint already on the canvas; saved and restored whole.
struct BrushMixing {
    uint8_t mixEnable = 1;
    uint8_t writeBack = 1;
    float mixedColor[4] = {0, 0, 0, 0};
    float pickedColor[4] = {0, 0, 0, 0};
    float mixColor = 0;
    float mixRateIn = 0;
    float mixRateOut = 0;
    int32_t mixPeriod = 5;
    int32_t pickCountdown = 0;
    int32_t mixWriteDelay = 10;  // clamped to the ring's slots when used
    uint8_t mixWithTransparency = 0;
    float mixStartDistance = 0;
    float mixDistance = 0;
    uint8_t firstPick = 0;
    float mixStampScale = 0.8f;
    std::array<float, kBrushMixRingSlots> ringSizes{};
    std::array<std::array<float, 4>, kBrushMixRingSlots> ringColors{};
    std::array<std::array<float, 2>, kBrushMixRingSlots> ringPositions{};
    int32_t ringStart = 0;
    int32_t ringCount = 0;
};

struct BrushTexture {
    std::optional<std::string> textureName;
    GLuint texture = 0;
    float textureScaleX = 1, textureScaleY = 1;
    float textureOffsetX = 0, textureOffsetY = 0;
    float textureScale = 1;
    int32_t textureMode = 0;
    float textureBlendFactor = 0;
    uint8_t textureIsColor = 0;
    int32_t textureSpace = 0;  // 0 canvas, 1 brush, 2 random
    uint8_t textureInverted = 0;
    float textureModeLevel = 0;
    float textureModeLevelGamma = 1;
    float textureGamma = 1;
    uint8_t textureUsePaperTexture = 0;
    float textureHeightFactor = 0;
    float textureModeFactor = 1;
    float textureStrokeAlphaModeLevel = 0;
    float textureCurveFlowIntensity = 0;
};

class Brush final : public EngineBrush {
public:
    Brush();
    ~Brush() override;

    // Operations.
    void beginStroke() override;
    void drawSegment(const EngineBrushSegment& segment) override;
    uint8_t flush(const EngineBrushFlush& flush) override;
    void drawTap(const EngineBrushTap& tap) override;
    void endStroke() override;
    void setShader(const char* name) override;
    EngineProgram* getShader() const override { return program; }
    void setRandomState(const std::vector<int64_t>& state) override;
    std::vector<int64_t> getRandomState() const override { return {lastRandom}; }
    std::vector<EngineBrush*> getBrushes() override { return {this}; }
    void saveState() override;
    void restoreState() override;
    EnginePropertySetter propertySetter() const override;

    // Stamp placement state.
    float lastStampX = 0, lastStampY = 0;
    float radius = 8;
    float stampAlpha = 0.05f;
    float color[4] = {0, 0, 0, 0.05f};
    float currentWidth = 16, segmentStartWidth = 16, targetWidth = 16;
    float dabRatio = 1;
    // Share of the dab texture's side (around its centre) that can hold coverage: a
    // generated dab sits in a larger power-of-two texture, and drawing only this part
    // of each quad leaves the result alone while sparing the empty margin.
    float dabCoverage = 1;
    float flow = 0.05f;
    float squash = 1;
    float rotation[2] = {1, 0};  // cosine, sine
    uint8_t oriented = 0;
    float orientation = 0;
    float period = 10;
    uint8_t firstSegment = 1, bound = 0, nothingDrawn = 1, tapPending = 0;
    int32_t quadsDrawn = 0, batchQuads = 0;
    uint8_t matricesSent = 0;  // the bound program has this binding's matrices
    int32_t positionCount = 0, colorCount = 0;
    std::optional<std::string> dabNames;
    std::vector<GLuint> dabTextures;
    int64_t lastRandom = 0;
    BrushTexture textureSettings;
    float strokeStartX = 0, strokeStartY = 0;
    uint8_t strokeStartSet = 0;
    int32_t blendEquation = GL_FUNC_ADD;  // only GL_MAX_EXT (32776) changes drawing
    int32_t blendSrcFactor = GL_ONE;
    int32_t blendDstFactor = GL_ONE_MINUS_SRC_ALPHA;
    EngineProgram* program = nullptr;
    EngineProgram* boundProgram = nullptr;  // the program of the batch being drawn
    BrushDrawState boundState;  // what the binding set, or sets when its batches are drawn
    uint8_t recording = 0;  // the binding lays its batches into the brush draw list
    uint8_t debug = 0;
    uint8_t autoOriented = 0;
    float autoOrientCountdown = 0;
    uint8_t pencilOriented = 0;
    float pencilRotation[2] = {1, 0};
    float tiltMinimum = 0, tiltScaleX = 0, tiltScaleY = 0, tiltScatterX = 0, tiltScatterY = 0, tiltFlow = 0;

    // Jitter settings and state.
    float sizeJitter = 0, positionJitter = 0, angleJitter = 0, opacityJitter = 0;
    float colorHueJitter = 0, colorSaturationJitter = 0, colorLuminosityJitter = 0;
    int32_t colorJitterMode = 0;  // 0 triangle, 1 sawtooth, 2 held
    float jittersFlow = 0, jittersFlowVariance = 0;
    BrushJitterState jitter;

    float tiltFactor = 0, previousAltitude = 0;
    float leftoverDistance = 0, strokeDistance = 0;
    BrushMixing mixing;
    BrushTapSettings tap;

    // Stored, no effect on stamping.
    float smudgeRate = 0;
    float speedThreshold = 0, stampsPerSecond = 0, stampsWidth = 0, stampsOpacity = 0;

    // Set on the coverage brush of a dual brush in an alpha mode: a flush of a stroke
    // that laid nothing fills the target with white instead of drawing a tap.
    uint8_t alphaFlag = 0;

    float textureUniforms[4] = {1, 1, 1, 1};
    // The batch's vertices, four per quad. Each vertex's attributes sit side by side,
    // so a draw hands GL one array (and one more for the brush texture), not one per
    // attribute.
    struct Vertex {
        float position[2];
        float uv[2];  // dab coordinates
        float color[4];
    };
    struct TextureVertex {
        float coord[2];         // brush-texture coordinates
        float blendFactors[4];  // the texture blend factor, then 1, 1, 1
    };
    std::array<Vertex, kBrushBatchQuads * 4> vertices{};
    std::array<TextureVertex, kBrushBatchQuads * 4> textureVertices{};

    // Room for the copies the canvas makes of each stamp, kept here so laying a stamp
    // does not clear a fresh array of every possible copy.
    std::array<EngineBrushStamp, kBrushMaxStampCopies> stampCopies{};

    struct Saved;
    Saved* saved = nullptr;
};

Brush* brushCreate();
void brushFree(EngineElement* element);

// Setters with more to do than storing.
void brushSetWidth(Brush* brush, float width);  // current, segment-start and target width
float brushGetWidth(const Brush* brush);
void brushSetRotation(Brush* brush, float angle);
float brushGetRotation(const Brush* brush);
void brushSetPencilRotation(Brush* brush, float angle);
float brushGetPencilRotation(const Brush* brush);
void brushSetTapRotation(Brush* brush, float angle);
float brushGetTapRotation(const Brush* brush);
void brushSetColor(Brush* brush, const float rgba[4]);
const float* brushGetColor(const Brush* brush);
void brushSetTapShader(Brush* brush, const char* name);

// Dabs: a "brushDab:<softness>" name makes a generated soft disc, any other name is a
// ":"-separated list of image resources. The scale is the canvas scale.
void brushSetBrushName(Brush* brush, const char* name, float scale);
void brushSetTapBrushName(Brush* brush, const char* name, float scale);
// An alpha-only disc of the given diameter blurred by a Gaussian of the given deviation
// (pixels), registered in the texture cache under the name.
GLuint brushGenerateDab(const char* name, int sizePixels, float softnessPixels);

// The brush texture.
void brushSetTextureName(Brush* brush, const char* name);
void brushSetTextureScale(Brush* brush, float scale);
void brushSetTextureUsePaperTexture(Brush* brush, bool use);
// Takes the grey variant of the paper of the given layer (the canvas's bottom layer).
void brushUsePaperTexture(Brush* brush, EngineLayer* layer);

// The animators' property setter: "brushWidth" (target width), "color.r" … "color.a",
// "textureBlendFactor".
void brushSetProperty(const EnginePropertyChange& change);

// Colour conversions: hue in degrees [0, 360), saturation and lightness 0–1.
void colorRGBToHSL(const float rgb[3], float hsl[3]);
void colorHSLToRGB(const float hsl[3], float rgb[3]);
