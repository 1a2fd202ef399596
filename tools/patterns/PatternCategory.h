#pragma once

// One group of patterns in the fill chooser: the built-in categories of the "Patterns"
// list, and "custom", filled from the user's CustomPattern records (oldest first).

#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumigra {

class Pattern;
class PatternCase;

class PatternCategory : public std::enable_shared_from_this<PatternCategory> {
public:
    static constexpr const char* kCustomIdentifier = "custom";

    static std::shared_ptr<PatternCategory> patternCategoryWithPropertyList(const platform::Dictionary& list);
    static std::vector<std::shared_ptr<PatternCategory>> patternCategoriesWithContentOfFile(const std::string& resource);
    // The built-in "Patterns" list, read once.
    static const std::vector<std::shared_ptr<PatternCategory>>& allPatternCategories();

    const std::string& identifier() const { return identifier_; }
    const std::string& name() const { return name_; }
    bool isCustomizable() const { return customizable_; }
    bool isCustom() const { return identifier_ == kCustomIdentifier; }
    // The patterns offered on this display (the phone-like layout leaves out those marked
    // "iphone" NO; the custom category offers all of its patterns everywhere).
    std::vector<std::shared_ptr<Pattern>> elements(bool verticalDisplay = false) const;
    platform::Dictionary propertyList() const;

    // Custom category only: reads the records from the persistent context, wraps each in a
    // pattern of the case, and makes current the pattern that was current (by its record)
    // or, when selectNewTool, the one that was not there before. A current custom pattern
    // that is gone gives way to the first pattern of its category (or of the case).
    // Other categories: nothing happens and the handler is not called.
    void fetch(const std::shared_ptr<PatternCase>& patternCase, bool selectNewTool = false,
               const std::function<void()>& completion = nullptr);
    // Saves the persistent context, then fetches with selectNewTool.
    void synchronize(const std::shared_ptr<PatternCase>& patternCase, const std::function<void()>& completion = nullptr);

private:
    std::string identifier_, name_;
    bool customizable_ = false;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Pattern>> iPadPatterns_, iPhonePatterns_;
};

}  // namespace lumigra
