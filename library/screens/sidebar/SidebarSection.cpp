/*
 * Builds and copies sections and derives their shown title and hash from the two stored strings.
 */
#include "library/screens/sidebar/SidebarSection.h"

#include "ui/foundation/Localization.h"

#include <functional>

namespace lumigra::library {

std::shared_ptr<SidebarSection> SidebarSection::sectionWithTitle(std::string title, std::string image) {
    return std::make_shared<SidebarSection>(std::move(title), std::move(image));
}

SidebarSection::SidebarSection(std::string title, std::string image) : title_(std::move(title)), image_(std::move(image)) {}

std::string SidebarSection::localizedTitle() const {
    if (title_.size() <= 2) return {};
    // Cuts one character off each end, whichever it is: "<Folders>" has 9 characters, so substr(1,
    // 7) looks up "Folders".
    return localizedValue(title_.substr(1, title_.size() - 2));
}

std::size_t SidebarSection::hash() const {
    std::size_t h = std::hash<std::string>{}(title_) + 31;
    if (!image_.empty()) h = h * 31 + std::hash<std::string>{}(image_);
    return h;
}

std::shared_ptr<SidebarSection> SidebarSection::copy() const {
    auto section = sectionWithTitle(title_, image_);
    section->expandable_ = expandable_;
    // Copies the stored flag, not isExpanded(), which reads false while folding is off.
    section->expanded_ = expanded_;
    return section;
}

}  // namespace lumigra::library
