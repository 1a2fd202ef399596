#pragma once

// Every metric, font and colour of one option panel, derived from its size, title bar
// style, selection style and presentation style, and applied to the panel's views.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <QFont>
#include <memory>
#include <optional>

namespace lumigra {

class OptionPanelViewController;

class OptionPanelLayout {
public:
    static std::shared_ptr<OptionPanelLayout> layoutForViewController(const std::shared_ptr<OptionPanelViewController>& panel);

    bool closeButtonHidden = false;
    std::shared_ptr<OptionPanelViewController> viewController() const { return panel_.lock(); }
    double viewWidth = 0, viewVerticalMargins = 0, viewContentPadding = 0, optionHeight = 0, separatorHeight = 0;
    QFont titleFont;
    std::optional<platform::Color> backgroundColor, optionBackgroundColor, separatorColor;
    double cornerRadius = 0;
    std::optional<platform::Color> shadowColor;
    double shadowOpacity = 0, shadowRadius = 0;
    platform::Size shadowOffset;
    platform::EdgeInsets titlePadding;

    void applyRegularSize() { applySize(300, 50); }
    void applyCompactSize() { applySize(280, 50); }
    void applyMediumSize() { applySize(320, 70); }
    void applyLargeSize() { applySize(350, 80); }
    void applyNormalTitleBarStyle();
    void applyMediumTitleBarStyle();
    void applyBigTitleBarStyle();
    void applyCheckmarkStyle() { viewContentPadding = 15; }
    void applyTabStyle() { viewContentPadding = 0; }
    void applyNormalStyle();
    void applyCardStyle();

    // Applies the layout to the panel's views (nothing before they are loaded).
    void layout();
    // Row heights and colours.
    void layoutOptions();

private:
    void applySize(double width, double optionHeight);
    std::weak_ptr<OptionPanelViewController> panel_;
};

}  // namespace lumigra
