/*
 * Reads pattern categories from property lists and refills the custom one from stored records. A
 * fetch replaces the pattern objects of the custom category, so it notes the current path and the
 * known paths first, then swaps the lists, and last has the case rebuild its elements and choose a
 * current tool. The mutex guards the two pattern lists, which elements hands out as copies.
 */
#include "tools/patterns/PatternCategory.h"

#include "app/coredata/CoreDataManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "tools/patterns/CustomPattern.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/settings/ToolSettings.h"

#include <algorithm>
#include <set>

namespace lumigra {

using platform::Dictionary;
using platform::Value;

// A missing or non-string identifier or name becomes an empty string. The phone list is a subset
// of the full list in the same order, holding the same pattern objects.
std::shared_ptr<PatternCategory> PatternCategory::patternCategoryWithPropertyList(const Dictionary& list) {
    auto category = std::make_shared<PatternCategory>();
    auto text = [&](const char* key) {
        auto it = list.find(key);
        return it != list.end() && it->second.asString() ? *it->second.asString() : std::string();
    };
    category->identifier_ = text("identifier");
    category->name_ = text("name");
    auto customizable = list.find("customizable");
    category->customizable_ = customizable != list.end() && customizable->second.boolValue();
    if (auto patterns = list.find("patterns"); patterns != list.end() && patterns->second.asArray())
        category->iPadPatterns_ = Pattern::patternsWithPropertyList(*patterns->second.asArray());
    for (const auto& pattern : category->iPadPatterns_) {
        pattern->setCategory(category);
        if (pattern->isIPhone()) category->iPhonePatterns_.push_back(pattern);
    }
    return category;
}

// An unreadable list gives a warning and no categories; an entry that is not a dictionary is
// skipped.
std::vector<std::shared_ptr<PatternCategory>> PatternCategory::patternCategoriesWithContentOfFile(const std::string& resource) {
    std::vector<std::shared_ptr<PatternCategory>> categories;
    auto list = platform::Bundle::main().propertyListForResource(resource);
    if (!list || !list->asArray()) {
        platform::logWarning("No pattern categories in " + resource + ".plist");
        return categories;
    }
    for (const Value& entry : *list->asArray())
        if (const Dictionary* d = entry.asDictionary()) categories.push_back(patternCategoryWithPropertyList(*d));
    return categories;
}

const std::vector<std::shared_ptr<PatternCategory>>& PatternCategory::allPatternCategories() {
    // Initialised on the first call, so a list that could not be read then stays empty until the
    // app ends.
    static const std::vector<std::shared_ptr<PatternCategory>> all = patternCategoriesWithContentOfFile("Patterns");
    return all;
}

// Returns a copy, so callers can loop over it without holding the lock while a fetch swaps the
// lists.
std::vector<std::shared_ptr<Pattern>> PatternCategory::elements(bool verticalDisplay) const {
    std::lock_guard lock(mutex_);
    return verticalDisplay && !isCustom() ? iPhonePatterns_ : iPadPatterns_;
}

Dictionary PatternCategory::propertyList() const {
    platform::Array patterns;
    // Takes the full list, so patterns left out on the phone layout are written too. A pattern
    // that gives no property list is skipped.
    for (const auto& pattern : elements()) {
        auto settings = ToolSettings::settingsForTool(pattern);
        if (auto list = pattern->propertyList(settings.get())) patterns.emplace_back(std::move(*list));
    }
    return {{"identifier", Value(identifier_)},
            {"name", Value(name_)},
            {"customizable", Value(customizable_)},
            {"patterns", Value(std::move(patterns))}};
}

void PatternCategory::fetch(const std::shared_ptr<PatternCase>& patternCase, bool selectNewTool,
                            const std::function<void()>& completion) {
    if (!isCustom()) return;
    auto context = CoreDataManager::sharedManager().persistentContext();
    const std::optional<std::string> currentPath = patternCase ? patternCase->currentCustomPath() : std::nullopt;
    std::set<std::string> before;
    // Must be read before the lists are swapped. If only "a" was known and the records are "a" and
    // "b", selectNewTool picks out "b".
    for (const auto& pattern : elements()) before.insert(pattern->customPatternPath());

    std::vector<std::shared_ptr<Pattern>> patterns;
    std::shared_ptr<Pattern> marked;
    if (context) {
        // The block has finished when performAndWait returns, so it may fill the locals it
        // captures by reference.
        context->performAndWait([&] {
            platform::ErrorPtr error;
            auto records = context->fetchAs<CustomPattern>({CustomPattern::kEntity}, &error);
            if (!records) {
                platform::logWarning("An error occured while fetching custom patterns in CoreData: " +
                                     (error ? error->localizedDescription() : std::string()));
                // Leaves only the block: the steps after it still run, the completion included.
                return;
            }
            for (const auto& record : *records) {
                auto pattern = Pattern::patternWithCustomPattern(record);
                if (!pattern) continue;
                if (patternCase) pattern->setToolCase(patternCase);
                const std::string& path = pattern->customPatternPath();
                if ((currentPath && path == *currentPath) || (selectNewTool && !before.count(path))) marked = pattern;
                patterns.push_back(pattern);
            }
            // Records with equal dates keep the order in which they were fetched.
            std::stable_sort(patterns.begin(), patterns.end(), [](const auto& a, const auto& b) {
                return a->customPattern()->creationDate() < b->customPattern()->creationDate();
            });
        });
    }
    {
        // Held for the swap alone: categoriesDidChange below calls elements, which locks this same
        // non-recursive mutex and would deadlock.
        std::lock_guard lock(mutex_);
        iPadPatterns_ = patterns;
        iPhonePatterns_ = patterns;
    }
    for (const auto& pattern : patterns) pattern->setCategory(shared_from_this());
    if (patternCase) {
        // The element list has to be rebuilt before a tool is chosen, since
        // dropVanishedCurrentTool searches it. A marked pattern is set even when its path was
        // already current, because the case still holds the object from before the fetch.
        patternCase->categoriesDidChange();
        if (marked) patternCase->setCurrentTool(marked);
        else patternCase->dropVanishedCurrentTool(shared_from_this());
    }
    if (completion) completion();
}

// A failed save is only logged; the fetch and its completion follow all the same.
void PatternCategory::synchronize(const std::shared_ptr<PatternCase>& patternCase, const std::function<void()>& completion) {
    if (!isCustom()) return;
    platform::ErrorPtr error;
    if (!CoreDataManager::sharedManager().saveContextWithError(&error))
        platform::logWarning("An error occured while trying to save persistent pattern: " +
                             (error ? error->localizedDescription() : std::string()));
    fetch(patternCase, true, completion);
}

}  // namespace lumigra
