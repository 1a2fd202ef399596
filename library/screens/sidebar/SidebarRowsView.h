#pragma once

// The sidebar's list: every section's rows in one scrolling view, drawn by their kind.
// Only the rows in sight and a margin around them are drawn, as one picture the height
// of the window rather than of the whole list; a scroll past the margin draws the rows
// that come in. Rows set again unchanged draw nothing again.
// A tap on a header folds or opens its section, on a switch turns it, elsewhere chooses
// the row. While editing, folder rows offer their visibility switch and a handle that
// drags the row to another place among the folders.

#include "library/screens/sidebar/SidebarModel.h"
#include "platform/view/controls/ScrollView.h"

#include <functional>
#include <optional>
#include <vector>

namespace lumigra::library {

class SidebarRowsView : public platform::ScrollView {
public:
    void setSections(std::vector<SidebarSectionRows> sections);
    void setSelectedRow(std::optional<SidebarRow> row);
    void setEditing(bool editing);
    // The row a drag would drop into now, outlined until the drag leaves it or ends.
    void setDropTargetRow(std::optional<SidebarRow> row);
    const std::optional<SidebarRow>& dropTargetRow() const { return dropTarget_; }
    // In this view's own coordinates, where the scrolled content lies (the bounds'
    // origin is the scroll offset).
    std::optional<platform::Rect> frameOfRow(const SidebarRow& row) const;
    // The row under a point of this view (own coordinates, as frameOfRow).
    std::optional<SidebarRow> rowAtPoint(platform::Point point) const;
    // Whether a separator is drawn under the row (tests read the rule here).
    bool showsSeparatorBelow(const SidebarRow& row) const;
    // The part of the content (own coordinates, as frameOfRow) whose rows are drawn now.
    platform::Rect drawnArea() const;
    // Draws the rows again, their texts and folders looked up afresh (the language or a
    // folder's look changed).
    void redrawRows();

    std::function<void(const SidebarRow&)> didChoose;
    std::function<void(const std::string& section, bool expanded)> didToggleSection;
    std::function<void(const SidebarRow&, bool on)> didTurnSwitch;
    std::function<void(const Path& folder, bool visible)> didTurnVisibility;
    // A folder row dragged from one place of the whole list to another.
    std::function<void(std::size_t from, std::size_t to)> didMoveFolder;
    // The drag by a folder row's handle began (the row is opened as it is picked up).
    std::function<void(const SidebarRow&)> didPickUpFolder;

protected:
    SidebarRowsView() = default;
    void didCreate() override;
    void layoutSubviews() override;
    void contentOffsetDidChange() override;
    friend class platform::View;

private:
    struct Line {
        double y = 0, height = 0;
        SidebarRow row;
        std::size_t section = 0, indexInSection = 0, index = 0;
    };
    void relayout();
    // Moves the drawn part over the rows in sight when they leave it (or always).
    void placeDrawnArea(bool always);
    void tapped(platform::Point point);
    const Line* lineAt(double y) const;
    std::vector<SidebarSectionRows> sections_;
    std::vector<Line> lines_;
    std::optional<SidebarRow> selected_, dropTarget_;
    bool editing_ = false;
    std::optional<std::size_t> dragFrom_;
    double dragY_ = 0;
    std::shared_ptr<platform::View> list_;
    friend class SidebarListView;
};

}  // namespace lumigra::library
