#pragma once

// The user's own patterns (the "custom" category of the pattern case, at most 25): made
// from a picture (an imported file, a sticker cut from a layer, a drawing), stored as
// records, deleted. Storing saves the store, reads the patterns again and makes the new
// one the case's current tool; deleting the pattern in use gives way to another of the
// case (the first of the category, else of the case). Each answers the pattern now
// current, or an error a user can read.

#include "platform/graphics/Image.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

class CanvasViewController;
class Pattern;
class PatternCase;

struct CustomPatternResult {
    std::shared_ptr<Pattern> pattern;  // the case's current tool afterwards
    std::string error;                 // empty on success
    bool ok() const { return error.empty(); }
};

class CustomPatterns {
public:
    static inline const std::string kTooManyPatterns =
        "You reached the maximum number of custom patterns, you can delete some from the pattern selector.";

    // The pattern case of the current tool cases; none when there is none.
    static std::shared_ptr<PatternCase> patternCase();
    static bool canCreatePattern();
    // Stores a new pattern from the picture: its colours kept when coloured, else a
    // grey mask whose alpha follows the luminance. Refused at the limit.
    static CustomPatternResult addCustomPattern(const platform::Image& image, bool colored);
    // A picture file as a new pattern: coloured unless the picture is grey.
    static CustomPatternResult importPatternFromFile(const std::filesystem::path& path);
    // Replaces the picture of a user pattern (its record is saved, its preview made again).
    static CustomPatternResult replaceImage(const std::shared_ptr<Pattern>& pattern, const platform::Image& image);
    static CustomPatternResult deletePattern(const std::shared_ptr<Pattern>& pattern);
    // The floating sticker of the canvas as a new coloured pattern; the sticker's cut is
    // then undone, so the drawing is as it was, and the user is told. Errors are told too
    // and leave the sticker floating.
    static CustomPatternResult makePatternFromSticker(CanvasViewController& screen);
    // Tells the canvas screen to load the pattern case's current tool.
    static void selectPatternTool(CanvasViewController& screen);
};

}  // namespace lumigra
