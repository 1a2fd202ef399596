#include "ui/views/CanvasEdgeBar.h"

#include "platform/view/controls/SystemSymbols.h"
#include "platform/view/layout/LayoutConstraint.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using namespace platform;

std::shared_ptr<View> makeCanvasBarBackground(CanvasBarEdge edge) {
    auto bar = View::make();
    bar->setBackgroundColor(ViewColor::gray(0.15, 0.92));
    bar->layer()->setCornerRadius(14);
    // Only the corners that stand free of the window's edge are rounded.
    bar->layer()->maskedCorners = edge == CanvasBarEdge::top ? (MinXMaxYCorner | MaxXMaxYCorner)
                                                             : (MinXMinYCorner | MaxXMinYCorner);
    return bar;
}

void pinCanvasBarRow(View& bar, const std::shared_ptr<View>& row) {
    row->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar.addSubview(row);
    LayoutConstraint::activateConstraints({row->leadingAnchor().constraintEqualTo(bar.leadingAnchor(), 8),
                                           row->trailingAnchor().constraintEqualTo(bar.trailingAnchor(), -8),
                                           row->topAnchor().constraintEqualTo(bar.topAnchor(), 4),
                                           row->bottomAnchor().constraintEqualTo(bar.bottomAnchor(), -4)});
}

std::shared_ptr<Button> makeCanvasBarButton(const std::string& title, const std::string& symbol) {
    auto button = Button::create(ButtonType::System);
    button->setTitle(title, ControlStateNormal);
    button->setTitleColor(ViewColor::white(), ControlStateNormal);
    if (!symbol.empty()) button->setImage(systemSymbolImage(symbol, 15, ViewColor::white()), ControlStateNormal);
    button->setContentEdgeInsets({6, 10, 6, 10});
    if (!symbol.empty() && !title.empty()) {
        // A gap between the symbol and the title: the title moves right by it, and the
        // button grows by it, so the pair stays centred and the title whole.
        constexpr double kGap = 6;
        button->setContentEdgeInsets({6, 10, 6, 10 + kGap});
        button->setTitleEdgeInsets({0, kGap, 0, -kGap});
    }
    return button;
}

double canvasBarFittingWidth(const std::vector<std::shared_ptr<Button>>& buttons, double spacing) {
    double widest = 0;
    for (const auto& button : buttons) widest = std::max(widest, std::ceil(button->intrinsicContentSize().width));
    const double count = double(buttons.size());
    // The row is inset 8 points from each side of the bar (pinCanvasBarRow).
    return count * widest + std::max(0.0, count - 1) * spacing + 16;
}

}  // namespace lumigra
