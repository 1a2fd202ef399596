#pragma once

// A plain button made for a ruler (none: the Help button): its icon and title in one
// row on a shared background.

#include "rulers/model/Ruler.h"
#include "ui/controls/CustomButton.h"

namespace lumigra {

class RulerButton : public CustomButton {
public:
    static constexpr double kTitlePadding = 20, kTitleSpacing = 1;
    static std::shared_ptr<RulerButton> rulerButtonForRuler(std::shared_ptr<Ruler> ruler);
    // A button of a ruler with the title and image asset given.
    static std::shared_ptr<RulerButton> rulerButton(std::shared_ptr<Ruler> ruler, const std::string& title,
                                                    const std::optional<std::string>& image);
    const std::shared_ptr<Ruler>& ruler() const { return ruler_; }
    void setContent(const std::string& title, const std::optional<std::string>& image);

protected:
    RulerButton() : CustomButton(platform::ButtonType::Custom) {}
    friend class platform::View;
    // Ruler, colours and padding of every ruler button.
    void prepare(std::shared_ptr<Ruler> ruler);

private:
    std::shared_ptr<Ruler> ruler_;
};

}  // namespace lumigra
