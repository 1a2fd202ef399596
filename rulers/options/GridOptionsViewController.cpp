/*
 * Builds a scrolling column of buttons, one per grid size, and writes the tapped size into the
 * shared ruler. A tap goes through selectRow(), which changes the ruler, moves the highlight and
 * then reports the change. The opening highlight is set directly, so showing the card reports
 * nothing.
 */
#include "rulers/options/GridOptionsViewController.h"

#include "platform/view/controls/Label.h"
#include "ui/foundation/Localization.h"

#include <algorithm>

namespace lumigra {

void GridOptionsViewController::populate(platform::View& card) {
    const auto text = namedViewColor("ruler.options.grid.text", platform::ViewColor::black());
    auto title = platform::View::make<platform::Label>();
    title->setText(localizedValue("Size"));
    title->setTextColor(text);
    title->textAlignment = platform::TextAlignment::Center;
    title->setFrame({0, 0, kPreferredWidth, kHeaderHeight});
    card.addSubview(title);

    picker_ = platform::View::make<platform::ScrollView>();
    picker_->setFrame({0, kHeaderHeight, kPreferredWidth, kPickerHeight});
    // Both ends count: sizes 2 to 20 give 19 rows.
    const int count = int(GridRuler::kMaximumSize - GridRuler::kMinimumSize + 1);
    for (int row = 0; row < count; ++row) {
        auto button = platform::Button::create(platform::ButtonType::Custom);
        button->setTitle(std::to_string(row + GridRuler::kMinimumSize), platform::ControlStateNormal);
        button->setTitleColor(text, platform::ControlStateNormal);
        button->setFrame({0, row * kRowHeight, kPreferredWidth, kRowHeight});
        // The controller owns the buttons, so a strong capture would form a cycle and keep the
        // card alive.
        std::weak_ptr<GridOptionsViewController> weak = std::static_pointer_cast<GridOptionsViewController>(shared_from_this());
        button->addAction([weak, row](platform::Control&) {
            if (auto card = weak.lock()) card->selectRow(row);
        }, platform::ControlEventTouchUpInside);
        picker_->addSubview(button);
        rows_.push_back(button);
    }
    picker_->setContentSize({kPreferredWidth, count * kRowHeight});
    card.addSubview(picker_);
    // Needs the rows in place, since highlight() ignores a row that does not exist. A size of 25
    // is clamped to 20 and shows row 18.
    highlight(int(std::clamp(static_cast<GridRuler&>(*ruler_).size(), GridRuler::kMinimumSize, GridRuler::kMaximumSize) -
                  GridRuler::kMinimumSize));
}

void GridOptionsViewController::highlight(int row) {
    if (row < 0 || row >= int(rows_.size())) return;
    // No row is selected before the first call, so there is nothing to clear then.
    if (selectedRow_ >= 0) rows_[size_t(selectedRow_)]->setBackgroundColor(platform::ViewColor::clear());
    selectedRow_ = row;
    rows_[size_t(row)]->setBackgroundColor(namedViewColor("accent", platform::ViewColor::rgb(47, 111, 228)).withAlpha(0.2));
    // The chosen row in the middle of the picker.
    const double top = std::clamp(row * kRowHeight - (kPickerHeight - kRowHeight) / 2, 0.0,
                                  rows_.size() * kRowHeight - kPickerHeight);
    // Row 8 gives 320 - 40 = 280. Row 0 would give -40 and is held at 0; row 18 would give 680 and
    // is held at 760 - 120 = 640.
    picker_->setContentOffset({0, top});
}

void GridOptionsViewController::selectRow(int row) {
    if (row < 0 || row >= int(rows_.size())) return;
    static_cast<GridRuler&>(*ruler_).setSize(row + GridRuler::kMinimumSize);
    highlight(row);
    // Reported last, so that observers read the new size.
    rulerDidChange();
}

}  // namespace lumigra
