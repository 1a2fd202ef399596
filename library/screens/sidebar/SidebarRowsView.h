#pragma once

// The sidebar's list: section titles and rows drawn in one scrolling view, the chosen
// row marked, hidden folders dimmed while editing. A tap reports the row under it.

#include "library/screens/sidebar/SidebarModel.h"
#include "platform/view/controls/ScrollView.h"

#include <functional>
#include <optional>
#include <vector>

namespace lumigra::library {

class SidebarRowsView : public platform::ScrollView {
public:
    static constexpr double kRowHeight = 40;
    static constexpr double kSectionHeight = 34;

    void setSections(std::vector<SidebarSectionRows> sections);
    void setSelectedRow(std::optional<SidebarRow> row);
    // The row a drag would drop into now, outlined until the drag leaves it or ends.
    void setDropTargetRow(std::optional<SidebarRow> row);
    const std::optional<SidebarRow>& dropTargetRow() const { return dropTarget_; }
    std::optional<platform::Rect> frameOfRow(const SidebarRow& row) const;
    // The row under a point of this view (none over a section title or below the rows).
    std::optional<SidebarRow> rowAtPoint(platform::Point point) const;
    std::function<void(const SidebarRow&)> didChoose;

protected:
    SidebarRowsView() = default;
    void didCreate() override;
    friend class platform::View;

private:
    struct Line {
        double y = 0, height = 0;
        std::optional<SidebarRow> row;  // none for a section title
        std::string sectionTitle;
    };
    void relayout();
    std::vector<SidebarSectionRows> sections_;
    std::vector<Line> lines_;
    std::optional<SidebarRow> selected_, dropTarget_;
    std::shared_ptr<platform::View> list_;
    friend class SidebarListView;
};

}  // namespace lumigra::library
