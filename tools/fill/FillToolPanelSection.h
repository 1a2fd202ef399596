#pragma once

// One group of elements in the fill panel: a pattern category, or the single list of
// texts or shapes. A section with an identifier remembers whether the user collapsed it,
// across launches, in the user default "fill-tool-panel-closed-sections" (the identifiers
// of collapsed sections). A section with no elements is never expanded.

#include "canvas/tools/ToolCase.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class FillToolPanelSection {
public:
    static constexpr const char* kClosedSectionsKey = "fill-tool-panel-closed-sections";

    FillToolPanelSection(std::string title, std::vector<std::shared_ptr<ToolCaseElement>> dataSource,
                         std::optional<std::string> identifier);

    // The collapsed identifiers, read once per process from the user default.
    static std::vector<std::string>& closedSections();
    static bool isSectionExpanded(const std::string& identifier);
    // Writes the list through only when it changes; a section without identifier is not kept.
    static void setSectionExpanded(const std::optional<std::string>& identifier, bool expanded);
    // Tests: read the user default again.
    static void forgetClosedSections();

    const std::optional<std::string>& identifier() const { return identifier_; }
    const std::string& title() const { return title_; }
    const std::vector<std::shared_ptr<ToolCaseElement>>& dataSource() const { return dataSource_; }
    bool isExpanded() const { return expanded_; }
    // Persists the choice, then the section is expanded when asked and not empty.
    void setExpanded(bool expanded);

private:
    std::string title_;
    std::vector<std::shared_ptr<ToolCaseElement>> dataSource_;
    std::optional<std::string> identifier_;
    bool expanded_ = false;
};

}  // namespace lumigra
