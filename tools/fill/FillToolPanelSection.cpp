/*
 * Keeps the identifiers of collapsed sections in one static list shared by all sections, loaded
 * from the user defaults on first use and written back whole after a change. Each section combines
 * that list with its own elements into a flag, computed at construction and again by setExpanded.
 */
#include "tools/fill/FillToolPanelSection.h"

#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>

namespace lumigra {

namespace {

struct ClosedSections {
    // Tells a list not yet loaded from one loaded and found empty, which would otherwise be read
    // again on each call.
    bool read = false;
    std::vector<std::string> identifiers;
};

ClosedSections& closed() {
    static ClosedSections sections;
    return sections;
}

void writeClosedSections() {
    platform::Array array;
    for (const auto& identifier : closed().identifiers) array.push_back(platform::Value(identifier));
    platform::UserDefaults::standard().setObject(formattedKey(FillToolPanelSection::kClosedSectionsKey),
                                                 platform::Value(array));
}

}  // namespace

FillToolPanelSection::FillToolPanelSection(std::string title, std::vector<std::shared_ptr<ToolCaseElement>> dataSource,
                                           std::optional<std::string> identifier)
    : title_(std::move(title)), dataSource_(std::move(dataSource)), identifier_(std::move(identifier)) {
    // Uses the members because the parameters have been moved from. Without an identifier, a
    // section that has elements starts open.
    expanded_ = !dataSource_.empty() && (!identifier_ || isSectionExpanded(*identifier_));
}

std::vector<std::string>& FillToolPanelSection::closedSections() {
    auto& sections = closed();
    if (!sections.read) {
        sections.read = true;
        sections.identifiers.clear();
        // With nothing stored the list stays empty, so each section counts as expanded.
        if (auto array = platform::UserDefaults::standard().arrayForKey(formattedKey(kClosedSectionsKey)))
            for (const auto& value : *array)
                if (auto identifier = value.asString()) sections.identifiers.push_back(*identifier);
    }
    return sections.identifiers;
}

void FillToolPanelSection::forgetClosedSections() { closed() = ClosedSections{}; }

bool FillToolPanelSection::isSectionExpanded(const std::string& identifier) {
    const auto& list = closedSections();
    return std::find(list.begin(), list.end(), identifier) == list.end();
}

void FillToolPanelSection::setSectionExpanded(const std::optional<std::string>& identifier, bool expanded) {
    if (!identifier) return;
    auto& list = closedSections();
    auto it = std::find(list.begin(), list.end(), *identifier);
    const bool collapsed = it != list.end();
    // An identifier is added only when absent, so one erase is enough to reopen its section.
    if (collapsed && expanded) list.erase(it);
    else if (!collapsed && !expanded) list.push_back(*identifier);
    else return;
    writeClosedSections();
}

void FillToolPanelSection::setExpanded(bool expanded) {
    // The stored choice and the flag can differ: expanding an empty section removes its identifier
    // from the list but leaves expanded_ false.
    setSectionExpanded(identifier_, expanded);
    expanded_ = expanded && !dataSource_.empty();
}

}  // namespace lumigra
