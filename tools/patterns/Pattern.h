#pragma once

// A fill pattern, also the tool of the pattern fill case: texture grains from the built-in
// "Patterns" list, a user-made image (a CustomPattern record), or a gradient ("linear",
// "solid-linear", "radial", "solid-radial", "dots") that paints its strokes itself through
// the engine's draw override. Its identifier (the dictionary as compact JSON in base64)
// keys its tool settings and names its cached preview.

#include "canvas/tools/ToolCase.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "tools/patterns/PatternCropSettings.h"
#include "tools/patterns/PatternGrain.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct EngineCanvas;
struct EnginePreset;

namespace lumigra {

class CustomPattern;
class PatternCase;
class PatternCategory;
class ToolSettings;

// The image a custom texture is made from, with its size in pixels.
struct CustomPatternDefinition {
    platform::Image image;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The colours a gradient stroke paints with: the mixer's current colour and the two
// colours of two-colour patterns.
struct PatternStrokeColors {
    platform::Color current = platform::Color::black();
    platform::Color color0 = platform::Color::white();
    platform::Color color1 = platform::Color::black();
};

class Pattern : public Tool {
public:
    static constexpr const char* kNoGradient = "<<none>>";
    static constexpr float kDefaultBrushSize = 0.2f;
    static const char* defaultPath() { return "xmls/fill.xml"; }
    static const char* brushPath() { return "xmls/marker.pattern.xml"; }
    static const char* defaultContourToolPath() { return "xmls/pencil.contour.xml"; }

    static std::shared_ptr<Pattern> patternWithPropertyList(const platform::Dictionary& list);
    static std::vector<std::shared_ptr<Pattern>> patternsWithPropertyList(const platform::Array& list);
    static std::shared_ptr<Pattern> patternWithCustomPattern(const std::shared_ptr<CustomPattern>& record);

    void parsePropertyList(const platform::Dictionary& list) override;
    bool isLoadable() const override { return true; }
    // The fill preset, or the pattern brush in "brush" mode; none for a gradient, which
    // paints its strokes itself.
    std::optional<std::string> presetPath() const;
    bool isEqual(const ToolCaseElement& other) const override;

    const std::string& identifier() const { return identifier_; }
    const std::vector<std::shared_ptr<PatternGrain>>& grains() const { return grains_; }
    const std::optional<std::string>& contourToolPath() const { return contourToolPath_; }
    const std::string& gradient() const { return gradient_; }
    bool hasGradient() const { return gradient_ != kNoGradient; }
    int32_t compositingMode() const { return compositingMode_; }
    float opacity() const { return opacity_; }
    float rotation() const { return rotation_; }  // radians
    float scale() const { return scale_; }        // percent
    float maxScale() const { return maxScale_; }  // percent
    PatternCropSettings& cropSettings() { return cropSettings_; }
    const PatternCropSettings& cropSettings() const { return cropSettings_; }
    // The pattern's own colour mode, else its case's ("single" when it has none).
    std::string colorMode() const;
    const std::string& previewScale() const { return previewScale_; }
    const std::optional<platform::Color>& backgroundColor() const { return backgroundColor_; }
    bool usesEdgeDarkener() const { return usesEdgeDarkener_; }
    bool isColored() const { return colored_; }
    void setColored(bool colored) { colored_ = colored; }
    bool isColoredAsset() const { return coloredAsset_; }
    bool isGrayscaleOnly() const { return grayscaleOnly_; }
    const std::shared_ptr<CustomPattern>& customPattern() const { return customPattern_; }
    const std::string& customPatternPath() const { return customPatternPath_; }
    bool isDeletable() const { return customPattern_ != nullptr; }
    // Custom patterns, and texture patterns with a texture: they get generated previews.
    bool isInteractive() const;
    // The pattern fill case that owns the pattern, if any.
    std::shared_ptr<PatternCase> patternCase() const;
    std::shared_ptr<PatternCategory> category() const { return category_.lock(); }
    void setCategory(const std::shared_ptr<PatternCategory>& category) { category_ = category; }

    // Backed by the first grain, else the record; neither: NO, NO, 1, 1 and writes ignored.
    bool inverted() const;
    void setInverted(bool inverted);
    bool usesRandomOffset() const;
    void setUsesRandomOffset(bool uses);
    float ratio() const;
    void setRatio(float ratio);
    int32_t grainMode() const;
    void setGrainMode(int32_t mode);

    // The dictionary for an export of the pattern case, its values taken from the tool
    // settings where they hold one; none for a custom pattern.
    std::optional<platform::Dictionary> propertyList(const ToolSettings* settings) const;

    // A copy with grains of its own, for work off the main thread while the tool's settings
    // go on changing the original. A custom pattern's picture is read from its record here,
    // on the main thread: the copy never waits for the record's context, which the main
    // thread may be holding while it waits for the engine.
    std::shared_ptr<Pattern> detachedCopy() const;

    // Makes this pattern its case's default tool.
    void setDefault();
    // Deletes the record of a custom pattern and saves its context.
    void trash();

    // ---- pushing into an engine preset (under the engine lock)
    bool needsCustomGrainDefinition() const;
    std::optional<CustomPatternDefinition> customPatternDefinition() const;
    void applyGrainsToTool(EnginePreset* preset, bool randomizeOffset) const;
    void applyGrainsToTool(EnginePreset* preset) const { applyGrainsToTool(preset, usesRandomOffset()); }
    void applyStaticGrainsToTool(EnginePreset* preset) const { applyGrainsToTool(preset, false); }
    // "lasso", "brush" or "bucket": the pattern case's mode ("lasso" without a case).
    std::string patternMode() const;

    // ---- gradient strokes through the draw override
    bool shouldOverrideDraw(float x, float y, float* opacity, int32_t* mode) override;
    void overrideDraw(float x, float y) override;
    // Where overrideDraw paints and with which colours; the canvas wiring points it at the
    // canvas and the colour mixer.
    struct OverrideTarget {
        EngineCanvas* canvas = nullptr;
        PatternStrokeColors colors;
    };
    static std::function<OverrideTarget()>& overrideTarget();

    // ---- the picture previews and custom tiles are made from
    std::optional<platform::Image> sourceImage() const;

private:
    std::string identifier_;
    std::vector<std::shared_ptr<PatternGrain>> grains_;
    std::optional<std::string> contourToolPath_;
    std::string gradient_ = kNoGradient;
    int32_t compositingMode_ = 0;
    float opacity_ = 1, rotation_ = 0, scale_ = 100, maxScale_ = 100;
    PatternCropSettings cropSettings_;
    std::optional<std::string> colorMode_;
    std::string previewScale_ = "crop";
    std::optional<platform::Color> backgroundColor_;
    bool usesEdgeDarkener_ = false;
    bool colored_ = false, coloredAsset_ = false, grayscaleOnly_ = true;
    std::optional<std::string> imageName_;
    bool imageAsset_ = false;
    std::shared_ptr<CustomPattern> customPattern_;
    bool detached_ = false;
    std::optional<CustomPatternDefinition> detachedDefinition_;
    std::string customPatternPath_;
    std::weak_ptr<PatternCategory> category_;
    std::optional<std::pair<float, float>> strokeStart_;  // top-down paper pixels
};

}  // namespace lumigra
