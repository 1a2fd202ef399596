#pragma once

// One section of the library's sidebar: its title, written with one delimiter at each end
// ("<Folders>") so it never collides with a row's title, and whether the user may fold it
// and has left it open. A section that cannot fold always reads as closed, so its rows
// are never hidden behind a header that could not open them again.

#include <cstddef>
#include <memory>
#include <string>

namespace lumigra::library {

class SidebarSection {
public:
    static std::shared_ptr<SidebarSection> sectionWithTitle(std::string title, std::string image = {});

    SidebarSection(std::string title, std::string image);

    const std::string& title() const { return title_; }
    const std::string& image() const { return image_; }
    bool isExpandable() const { return expandable_; }
    void setIsExpandable(bool expandable) { expandable_ = expandable; }
    bool isExpanded() const { return expandable_ && expanded_; }
    void setIsExpanded(bool expanded) { expanded_ = expanded; }

    // The title without its delimiters, in the user's language; "" for a title of two
    // characters or fewer.
    std::string localizedTitle() const;
    std::size_t hash() const;
    std::shared_ptr<SidebarSection> copy() const;

private:
    std::string title_, image_;
    bool expandable_ = false, expanded_ = false;
};

}  // namespace lumigra::library
