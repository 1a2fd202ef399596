#pragma once

// The shape card: the eight shapes drawn as outlines, two to a row. Opening it empties
// the shape ruler; picking a shape sets it, closes the card and, on regular displays,
// brings up the guide bar. It stays open while the user draws.

#include "platform/view/controls/Button.h"
#include "rulers/model/ShapeRuler.h"
#include "rulers/options/RulerOptionsViewController.h"

#include <vector>

namespace lumigra {

class ShapeOptionsViewController : public RulerOptionsViewController {
public:
    static constexpr double kLineWidth = 2, kScale = 0.9;
    platform::Size preferredContentSizeForCard() const override { return {300, 480}; }
    bool shouldDismissOnDraw() const override { return false; }
    const std::vector<std::shared_ptr<platform::Button>>& shapeButtons() const { return buttons_; }
    void chooseShape(const std::string& identifier);

    void viewDidAppear(bool animated) override;

protected:
    ShapeOptionsViewController() = default;
    friend class RulerOptionsViewController;
    void populate(platform::View& card) override;

private:
    void apply();
    std::vector<std::shared_ptr<platform::Button>> buttons_;
};

}  // namespace lumigra
