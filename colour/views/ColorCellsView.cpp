/*
 * Keeps items, swatches and an optional selected index in step, with the swatch for an item at the
 * same index. reload rebuilds the swatches, layoutSubviews places them by cellFrame and sizes the
 * content, and a tap runs through tapCell, which asks shouldSelect, moves the selection and then
 * calls didSelect. Selecting through selectIndex consults neither callback.
 */
#include "colour/views/ColorCellsView.h"

#include "platform/view/input/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using namespace platform;

std::shared_ptr<ColorCellsView> ColorCellsView::cellsView(int gridColumns) {
    auto view = View::make<ColorCellsView>();
    // A negative count becomes 0, which cellFrame takes as list mode, so it never divides by zero
    // columns.
    view->columns_ = std::max(0, gridColumns);
    view->setClipsToBounds(true);
    return view;
}

std::shared_ptr<ColorSwatch> ColorCellsView::cell(std::size_t index) const {
    return index < cells_.size() ? cells_[index] : nullptr;
}

Rect ColorCellsView::cellFrame(std::size_t index) const {
    const double width = bounds().size.width;
    if (columns_ > 0) {
        const double side = width / columns_;
        // With width 300 and 3 columns the side is 100, and index 4 lands in column 1, row 1, at
        // (100, 100).
        return {{side * double(index % std::size_t(columns_)), side * double(index / std::size_t(columns_))}, {side, side}};
    }
    double y = 0;
    // Sums the heights of the items before this one, so the cost grows with the index. An index
    // past the end gives an empty frame below the last cell.
    for (std::size_t i = 0; i < index && i < items_.size(); ++i) y += itemSize(items_[i]).height;
    const double height = index < items_.size() ? itemSize(items_[index]).height : 0;
    return {{0, y}, {width, height}};
}

double ColorCellsView::contentHeight() const {
    if (items_.empty()) return 0;
    const Rect last = cellFrame(items_.size() - 1);
    return last.origin.y + last.size.height;
}

void ColorCellsView::reload(std::vector<ColorBarItem> items) {
    for (const auto& cell : cells_) cell->removeFromSuperview();
    cells_.clear();
    items_ = std::move(items);
    selected_.reset();
    // Weak, so that the handlers kept with the cells do not hold the list that owns those cells.
    std::weak_ptr<ColorCellsView> weak = std::static_pointer_cast<ColorCellsView>(shared_from_this());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto cell = ColorSwatch::swatch();
        cell->setDrawable(itemDrawable(items_[i]));
        cell->swatchBackgroundColor = itemBackgroundColor(items_[i]);
        cell->addGestureRecognizer(TapGestureRecognizer::create([weak, i](GestureRecognizer& recognizer) {
            if (recognizer.state() != GestureState::Ended) return;
            if (auto self = weak.lock()) self->tapCell(i);
        }));
        // Runs before the cell joins cells_, so cell(i) still returns null inside the callback.
        if (prepareCell) prepareCell(*cell, items_[i], i);
        addSubview(cell);
        cells_.push_back(cell);
    }
    setNeedsLayout();
}

void ColorCellsView::selectIndex(std::optional<std::size_t> index, bool scroll) {
    // An index past the end clears the selection instead of being refused.
    if (index && *index >= cells_.size()) index.reset();
    if (selected_ && *selected_ < cells_.size()) cells_[*selected_]->setSelected(false);
    selected_ = index;
    if (!index) return;
    cells_[*index]->setSelected(true);
    if (scroll) centreSelection();
}

void ColorCellsView::centreSelection() {
    if (!selected_) return;
    const Rect frame = cellFrame(*selected_);
    const double height = bounds().size.height;
    const double most = std::max(0.0, contentHeight() - height);
    // A cell at y 400 and 40 high in a view 200 high asks for offset 400 + 20 - 100 = 320, cut to
    // the furthest the content can scroll.
    setContentOffset({0, std::clamp(frame.origin.y + frame.size.height / 2 - height / 2, 0.0, most)}, false);
}

void ColorCellsView::tapCell(std::size_t index) {
    if (index >= cells_.size()) return;
    if (shouldSelect && !shouldSelect(index)) return;
    selectIndex(index, false);
    if (didSelect) didSelect(index);
}

void ColorCellsView::layoutSubviews() {
    ScrollView::layoutSubviews();
    for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i]->setFrame(cellFrame(i));
    setContentSize({bounds().size.width, contentHeight()});
    // A selection made before the list had its size is centred now; the offset always
    // stays within the content.
    const Size size = bounds().size;
    // Centring just on a change of size keeps other layout passes from pulling a scrolled list
    // back to its selection.
    if (size != laidOutSize_) {
        laidOutSize_ = size;
        if (selected_) centreSelection();
    }
    const double most = std::max(0.0, contentHeight() - size.height);
    if (contentOffset().y > most) setContentOffset({0, most}, false);
}

}  // namespace lumigra
