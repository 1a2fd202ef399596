#pragma once

// A scrolling list of colour swatches: one column of cells each as tall as its item
// wants (colour bars), or a grid of square cells (the zen grid). At most one cell is
// selected; a tap selects a cell and reports it, unless the list refuses it.

#include "colour/model/ColorItems.h"
#include "colour/views/ColorSwatch.h"
#include "platform/view/controls/ScrollView.h"

#include <functional>
#include <optional>
#include <vector>

namespace lumigra {

class ColorCellsView : public platform::ScrollView {
public:
    // Columns of the grid; 0: one column of cells sized by their items.
    static std::shared_ptr<ColorCellsView> cellsView(int gridColumns = 0);

    const std::vector<ColorBarItem>& items() const { return items_; }
    // Replaces every cell; the selection is dropped.
    void reload(std::vector<ColorBarItem> items);
    std::size_t count() const { return items_.size(); }
    std::shared_ptr<ColorSwatch> cell(std::size_t index) const;
    platform::Rect cellFrame(std::size_t index) const;
    // Height of every cell together.
    double contentHeight() const;

    std::optional<std::size_t> selectedIndex() const { return selected_; }
    // Selects (or clears) without reporting; `scroll` centres the cell vertically.
    void selectIndex(std::optional<std::size_t> index, bool scroll);

    // Set up each new cell (marks, handlers).
    std::function<void(ColorSwatch& cell, const ColorBarItem& item, std::size_t index)> prepareCell;
    // Whether a tap may select the cell (default: yes).
    std::function<bool(std::size_t index)> shouldSelect;
    std::function<void(std::size_t index)> didSelect;
    // Every move of the list's content.
    std::function<void()> didScroll;
    // What a tap at the cell does: the list's own selection, then the report.
    void tapCell(std::size_t index);

    void layoutSubviews() override;
    void contentOffsetDidChange() override {
        if (didScroll) didScroll();
    }

protected:
    ColorCellsView() = default;
    friend class platform::View;

private:
    void centreSelection();
    int columns_ = 0;
    platform::Size laidOutSize_;
    std::vector<ColorBarItem> items_;
    std::vector<std::shared_ptr<ColorSwatch>> cells_;
    std::optional<std::size_t> selected_;
};

}  // namespace lumigra
