#pragma once

// The pattern fill case: its elements are the patterns of every category (built-in ones
// from the "Patterns" list and the custom one), it holds the pattern mode ("lasso",
// "brush", "bucket") and the colour mode ("single", "double") its patterns share, and it
// knows whether another custom pattern may be made (at most 25).

#include "canvas/tools/ToolCase.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class Pattern;
class PatternCategory;

class PatternCase : public FillCase {
public:
    static constexpr std::size_t kMaximumNumberOfPatterns = 25;

    // A case over the given categories (the built-in list when none are given).
    static std::shared_ptr<PatternCase> make(std::optional<std::vector<std::shared_ptr<PatternCategory>>> categories = {});

    const std::vector<std::shared_ptr<ToolCaseElement>>& elements() const override;
    void setCurrentTool(const std::shared_ptr<Tool>& tool) override;
    void setupFillToolCase() override;

    const std::string& patternMode() const { return patternMode_; }
    void setPatternMode(const std::string& mode) { patternMode_ = mode; }
    const std::string& colorMode() const { return colorMode_; }
    void setColorMode(const std::string& mode) { colorMode_ = mode; }
    // The colour-mode button's picture: two halves, the left the transparency checker
    // ("single") or the first colour ("double"), the right the current colour ("single")
    // or the second colour ("double"). Any other mode: an empty picture.
    platform::Image colorModeImage(const platform::Color& current, const platform::Color& color0,
                                   const platform::Color& color1) const;
    const std::optional<std::string>& currentCustomPath() const { return currentCustomPath_; }
    const std::vector<std::shared_ptr<PatternCategory>>& categories() const { return categories_; }
    std::shared_ptr<PatternCategory> customCategory() const;
    bool canCreatePattern() const;
    platform::Array propertyList() const;

    // The categories changed (a custom fetch): the element list is rebuilt and every
    // pattern points back at this case.
    void categoriesDidChange();
    // A current tool that is no longer listed (a deleted custom pattern) is replaced by the
    // first pattern of the category it came from, else by the first pattern of the case.
    void dropVanishedCurrentTool(const std::shared_ptr<PatternCategory>& category);

private:
    std::vector<std::shared_ptr<PatternCategory>> categories_;
    std::string patternMode_ = "lasso", colorMode_ = "single";
    std::optional<std::string> currentCustomPath_;
    mutable std::vector<std::shared_ptr<ToolCaseElement>> allElements_;
};

}  // namespace lumigra
