#pragma once

// The round buttons around the drawing: a line icon or a short text, a light disk behind it (while the
// "button-background" preference is on) and a thin circle, always or when selected or
// highlighted. The circle's radius is 23 points on a button taller than 50, else half
// its height less 2.

#include "canvas/screen/CanvasButtonIcon.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/controls/Button.h"

#include <memory>
#include <optional>
#include <string>

namespace lumigra {

class CanvasButton : public platform::Button {
public:
    // A button showing the symbol (a short text, or its line icon where one is drawn)
    // with the accessibility title.
    static std::shared_ptr<CanvasButton> create(const std::string& symbol, const std::string& title);

    bool showBorder = false;
    bool showBorderOnSelectedState = true;
    bool showBorderOnHighlightState = true;
    bool showBackground = true;
    const std::string& title() const { return title_; }

    double circleRadius() const;
    static constexpr double circleLineWidth = 1.5;
    // The "button-background" preference.
    static bool shouldDisplayBackground();

    void draw(QPainter& painter, const platform::Rect& rect) override;
    void setSelected(bool selected) override;

protected:
    CanvasButton() : Button(platform::ButtonType::Custom) {}
    friend class platform::View;

private:
    std::string title_;
    std::optional<CanvasButtonIcon> icon_;
    platform::NotificationObserver languageObserver_;
};

}  // namespace lumigra
