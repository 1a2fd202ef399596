/*
 * Declares a card whose width, buttons and highlight all follow from the list returned by
 * axisOptions().
 */
#pragma once

// The symmetry card: one button per axis count (1 to 4), showing 2 to 8 copies; the
// current count highlighted.

#include "platform/view/controls/Button.h"
#include "rulers/model/SymmetryRuler.h"
#include "rulers/options/RulerOptionsViewController.h"

#include <vector>

namespace lumigra {

class SymmetryOptionsViewController : public RulerOptionsViewController {
public:
    static const std::vector<int64_t>& axisOptions();
    static constexpr double kButtonSize = 50, kSpacing = 1;
    platform::Size preferredContentSizeForCard() const override;
    const std::vector<std::shared_ptr<platform::Button>>& axisButtons() const { return buttons_; }
    const std::shared_ptr<platform::Button>& selectedButton() const { return selected_; }
    void chooseAxisCount(int64_t count);

protected:
    SymmetryOptionsViewController() = default;
    friend class RulerOptionsViewController;
    void populate(platform::View& card) override;

private:
    void select(const std::shared_ptr<platform::Button>& button);
    // Kept in the order of axisOptions(), as chooseAxisCount uses the position of a count in that
    // list to find its button.
    std::vector<std::shared_ptr<platform::Button>> buttons_;
    // Null until select is first called; afterwards it shares ownership of one of the buttons
    // above.
    std::shared_ptr<platform::Button> selected_;
};

}  // namespace lumigra
