#pragma once

// The round buttons around the drawing: a line icon or a short text, a light disk behind it (while the
// "button-background" preference is on) and a thin circle, always or when selected or
// highlighted. The circle's radius is 23 points on a button taller than 50, else half
// its height less 2. An icon is shown as a picture by a CanvasImageView, which carries
// the disk; a text has the button's own disk. Without the disk the icon gets a light
// halo, so it still reads over dark paint.

#include "canvas/screen/CanvasButtonIcon.h"
#include "canvas/screen/CanvasImageView.h"
#include "platform/foundation/Observable.h"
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
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    void willMoveToWindow(const std::shared_ptr<platform::Window>& newWindow) override;

    // The view showing the icon; none for a text.
    const std::shared_ptr<CanvasImageView>& iconView() const { return iconView_; }
    // The icon as a picture in the colour of the button's state: drawn for the button's
    // size on a square of at least the image view's disk, so that fitted back into the
    // button it has its drawn size, with or without the disk.
    platform::ViewImage iconImage() const;

protected:
    CanvasButton() : Button(platform::ButtonType::Custom) {}
    friend class platform::View;

private:
    std::string title_;
    void updateIconImage();
    // The circle, drawn by a view over the icon's.
    void drawCircle(QPainter& painter) const;
    std::optional<CanvasButtonIcon> icon_;
    std::shared_ptr<CanvasImageView> iconView_;
    std::shared_ptr<platform::View> ringView_;
    platform::Size iconSize_;
    platform::NotificationObserver languageObserver_;
    platform::Observation backgroundObservation_;
};

}  // namespace lumigra
