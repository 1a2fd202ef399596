#pragma once

// Everything a pattern's chooser preview is made from, taken on the main thread so that the
// preview can be drawn on the preview queue without touching the pattern, its record or
// its settings: the source picture, how it is cut, scaled, turned and coloured, and the
// key (the upper-case SHA-1 of all of it) that names the cached PNG.

#include "platform/graphics/Image.h"
#include "tools/patterns/PatternCropSettings.h"

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>

namespace lumigra {

class Pattern;
class ToolSettings;

struct PatternPreviewRequest {
    static constexpr int kSize = 256;  // pixels a side

    std::string key;
    std::filesystem::path path;
    platform::Image source;
    bool colored = false;
    bool inverted = false;
    float scalePercent = 100;  // the fill scale
    float rotation = 0;        // radians
    PatternCropSettings crop;

    // The request for the pattern with its stored settings (if any); none for patterns
    // that get no generated preview (gradients, patterns without a texture).
    static std::optional<PatternPreviewRequest> forPattern(const Pattern& pattern, const ToolSettings* settings);
    // The preview as the pattern would fill: the cut tile repeated at the fill scale, turned
    // by the fill rotation, grey textures as black ink over clear.
    QImage render() const;
};

}  // namespace lumigra
