#pragma once

// What names a pattern's chooser preview, taken on the main thread: the key (the upper-case
// SHA-1 of everything the preview is drawn from: the pattern's definition and own fill
// values, every value of its stored settings and, for a user's picture, its pixels) and
// the cached PNG the key names. Any change to what the preview view would draw names a new
// file; an unchanged pattern finds its old one.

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

    // The request for the pattern with its stored settings (if any); none for patterns
    // that get no generated preview (gradients, patterns without a texture).
    static std::optional<PatternPreviewRequest> forPattern(const Pattern& pattern, const ToolSettings* settings);
};

}  // namespace lumigra
