#pragma once

// The grid card: "Size" over a column of sizes 2 to 20, the current one highlighted and
// scrolled into the middle.

#include "platform/view/controls/Button.h"
#include "platform/view/controls/ScrollView.h"
#include "rulers/model/GridRuler.h"
#include "rulers/options/RulerOptionsViewController.h"

#include <vector>

namespace lumigra {

class GridOptionsViewController : public RulerOptionsViewController {
public:
    static constexpr double kPreferredWidth = 140, kHeaderHeight = 40, kPickerHeight = 120, kRowHeight = 40;
    platform::Size preferredContentSizeForCard() const override { return {kPreferredWidth, kHeaderHeight + kPickerHeight}; }
    // Row i stands for size i + 2.
    int selectedRow() const { return selectedRow_; }
    void selectRow(int row);
    const std::vector<std::shared_ptr<platform::Button>>& rows() const { return rows_; }

protected:
    GridOptionsViewController() = default;
    friend class RulerOptionsViewController;
    void populate(platform::View& card) override;

private:
    void highlight(int row);
    std::shared_ptr<platform::ScrollView> picker_;
    std::vector<std::shared_ptr<platform::Button>> rows_;
    int selectedRow_ = -1;
};

}  // namespace lumigra
