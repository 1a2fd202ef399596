#include "canvas/screen/CanvasButton.h"

#include "app/preferences/Preferences.h"
#include "ui/foundation/LanguageChange.h"
#include "ui/foundation/Localization.h"

#include <QPainter>

namespace lumigra {

std::shared_ptr<CanvasButton> CanvasButton::create(const std::string& symbol, const std::string& title) {
    auto button = platform::View::make<CanvasButton>();
    button->title_ = title;
    button->setDrawsContent(true);
    button->icon_ = CanvasButtonIcon::forSymbol(symbol);
    // A symbol without a drawn icon is a word, painted as the button's face: in the user's
    // language, also after it changes.
    button->setTitle(button->icon_ ? symbol : localizedValue(symbol), platform::ControlStateNormal);
    if (!button->icon_) {
        std::weak_ptr<CanvasButton> weak = button;
        button->languageObserver_ = observeLanguageChange([weak, symbol] {
            if (auto shown = weak.lock()) shown->setTitle(localizedValue(symbol), platform::ControlStateNormal);
        });
    }
    button->setTitleColor(platform::ViewColor::gray(0.15), platform::ControlStateNormal);
    button->setTitleColor(platform::ViewColor::rgb(0, 122, 255), platform::ControlStateSelected);
    button->titleLabel()->setFont(platform::systemFont(19));
    button->titleLabel()->setHidden(button->icon_.has_value());
    return button;
}

double CanvasButton::circleRadius() const {
    const double height = frame().size.height;
    return height > 50 ? 23 : height / 2 - 2;
}

bool CanvasButton::shouldDisplayBackground() {
    auto preference = Preference::preferenceWithIdentifier("button-background");
    return !preference || preference->value().boolValue();
}

void CanvasButton::draw(QPainter& painter, const platform::Rect& rect) {
    Button::draw(painter, rect);
    const platform::Rect b = bounds();
    const QPointF centre(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2);
    const double radius = circleRadius();
    if (radius <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (showBackground && shouldDisplayBackground()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, isHighlighted() ? 255 : 215));
        painter.drawEllipse(centre, radius - 0.5, radius - 0.5);
    }
    if (icon_) {
        const bool disk = showBackground && shouldDisplayBackground();
        icon_->draw(painter, QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height), currentTitleColor().toQColor(), !disk);
    }
    if (showBorder || (isSelected() && showBorderOnSelectedState) || (isHighlighted() && showBorderOnHighlightState)) {
        QPen pen(isSelected() ? QColor(0, 122, 255) : QColor(60, 60, 60));
        pen.setWidthF(circleLineWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius, radius);
    }
    painter.restore();
}

void CanvasButton::setSelected(bool selected) {
    if (selected == isSelected()) return;
    Button::setSelected(selected);
    setNeedsDisplay();
}

}  // namespace lumigra
