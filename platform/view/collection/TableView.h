#pragma once

// A thin table: a collection view with full-width rows of one height, section header
// titles, and row-based names for its data source, delegate and updates. Its cells are
// list cells with the classic styles (a title; a title over a subtitle; a title with a
// value on the trailing side).

#include "platform/view/collection/FlowLayout.h"
#include "platform/view/collection/ListCell.h"

#include <functional>
#include <optional>
#include <string>

namespace lumigra::platform {

class TableViewCell : public ListCell {
public:
    enum class Style { Default, Subtitle, Value1 };
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };

    Style style() const { return style_; }
    void setStyle(Style style);
    void setText(std::optional<std::string> text);
    void setDetailText(std::optional<std::string> text);
    void setImage(std::optional<ViewImage> image);
    AccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(AccessoryType type);
    std::optional<std::string> text() const { return contentConfiguration()->text; }
    std::optional<std::string> detailText() const { return contentConfiguration()->secondaryText; }

    void prepareForReuse() override;

protected:
    TableViewCell() = default;
    void didCreate() override;
    friend class View;

private:
    void edit(const std::function<void(ListContentConfiguration&)>& change);
    Style style_ = Style::Default;
    AccessoryType accessoryType_ = AccessoryType::None;
};

class TableView : public CollectionView {
public:
    enum class Style { Plain, InsetGrouped };
    static std::shared_ptr<TableView> create(const Rect& frame, Style style = Style::Plain);
    Style style() const { return style_; }

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);

    std::function<long(TableView&)> numberOfSectionsInTableView;
    std::function<long(TableView&, long section)> numberOfRowsInSection;
    std::function<std::shared_ptr<TableViewCell>(TableView&, IndexPath)> cellForRowAtIndexPath;
    std::function<std::optional<std::string>(TableView&, long section)> titleForHeaderInSection;
    std::function<void(TableView&, IndexPath)> didSelectRowAtIndexPath;

    // Cells of the table's own class under `identifier`, in `style`.
    void registerCellStyle(const std::string& identifier, TableViewCell::Style style);
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier, IndexPath indexPath);

    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths) { performBatchUpdates([&] { insertItemsAtIndexPaths(paths); }); }
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths) { performBatchUpdates([&] { deleteItemsAtIndexPaths(paths); }); }
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths) { performBatchUpdates([&] { reloadItemsAtIndexPaths(paths); }); }
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath) { selectItem(indexPath); }
    std::optional<IndexPath> indexPathForSelectedRow() const { return indexPathForSelectedItem(); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPathIfVisible(IndexPath indexPath) const {
        return std::dynamic_pointer_cast<TableViewCell>(cellForItem(indexPath));
    }

    static constexpr double headerHeight = 36;
    // Section headers show `titleForHeaderInSection`.
    void setShowsSectionHeaders(bool shows);

protected:
    TableView() = default;
    friend class View;

private:
    void connect();
    Style style_ = Style::Plain;
    double rowHeight_ = 44;
    std::shared_ptr<FlowLayout> flow_;
};

}  // namespace lumigra::platform
