/*
 * Builds a round button whose face is either a drawn icon in its own image view or a localized
 * word, with a ring view on top. A new size, highlight or selection leads to updateIconImage(),
 * which renders the icon in the current title colour and has the ring redrawn. draw() paints the
 * disk or halo underneath and drawCircle() the ring above; both take their radius from
 * circleRadius(), so they stay concentric and in step.
 */
#include "canvas/screen/CanvasButton.h"

#include "app/preferences/Preferences.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/Image.h"
#include "platform/view/core/MainThread.h"
#include "ui/foundation/LanguageChange.h"
#include "ui/foundation/Localization.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumigra {

namespace {

// Draws the button's circle over everything the button shows, the icon's disk included.
class CanvasButtonRing : public platform::View {
public:
    CanvasButtonRing() {
        setDrawsContent(true);
        // The ring covers the whole button, so touches must pass through it.
        setUserInteractionEnabled(false);
    }
    std::function<void(QPainter&)> paint;
    void draw(QPainter& painter, const platform::Rect&) override {
        if (paint) paint(painter);
    }
};

}  // namespace

std::shared_ptr<CanvasButton> CanvasButton::create(const std::string& symbol, const std::string& title) {
    auto button = platform::View::make<CanvasButton>();
    button->title_ = title;
    button->setDrawsContent(true);
    button->icon_ = CanvasButtonIcon::forSymbol(symbol);
    // A symbol without a drawn icon is a word, painted as the button's face: in the user's
    // language, also after it changes.
    button->setTitle(button->icon_ ? symbol : localizedValue(symbol), platform::ControlStateNormal);
    if (!button->icon_) {
        // Held weakly because the button keeps the observer: a strong reference in the callback
        // could keep both alive forever.
        std::weak_ptr<CanvasButton> weak = button;
        button->languageObserver_ = observeLanguageChange([weak, symbol] {
            if (auto shown = weak.lock()) shown->setTitle(localizedValue(symbol), platform::ControlStateNormal);
        });
    }
    button->setTitleColor(platform::ViewColor::gray(0.15), platform::ControlStateNormal);
    button->setTitleColor(platform::ViewColor::rgb(0, 122, 255), platform::ControlStateSelected);
    button->titleLabel()->setFont(platform::systemFont(19));
    // An icon button still carries its symbol as title, so the label is hidden to keep the word
    // from showing over the icon.
    button->titleLabel()->setHidden(button->icon_.has_value());
    if (button->icon_) {
        button->iconView_ = CanvasImageView::create();
        button->iconView_->contentMode = platform::ContentMode::ScaleAspectFit;
        button->addSubview(button->iconView_);
    }
    auto ring = platform::View::make<CanvasButtonRing>();
    std::weak_ptr<CanvasButton> weak = button;
    // The button owns the ring and the ring owns this function, so a strong reference back would
    // be a cycle.
    ring->paint = [weak](QPainter& painter) {
        if (auto shown = weak.lock()) shown->drawCircle(painter);
    };
    button->ringView_ = ring;
    // Added after the icon view, which places the ring above it.
    button->addSubview(ring);
    return button;
}

double CanvasButton::circleRadius() const {
    const double height = frame().size.height;
    // The two cases meet at 50, where half the height less 2 is also 23. A height of 44 gives 20;
    // 4 or less gives zero or below, which the drawing methods take as nothing to draw.
    return height > 50 ? 23 : height / 2 - 2;
}

bool CanvasButton::shouldDisplayBackground() { return CanvasImageView::shouldDisplayBackground(); }

platform::ViewImage CanvasButton::iconImage() const {
    const platform::Rect b = bounds();
    const double drawn = std::min(b.size.width, b.size.height);
    if (!icon_ || drawn <= 0) return {};
    // The image is at least as wide as the image view's disk, and the drawing is enlarged to fill
    // it. With a disk 40 across, a button side of 20 and a screen scale of 2, the image is 80
    // pixels wide and the painter scales by 4, so the icon still draws in its own 20 units.
    const double side = std::max(drawn, 2 * CanvasImageView::circleRadius);
    const double scale = platform::mainScreenScale();
    QImage image(int(std::ceil(side * scale)), int(std::ceil(side * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale * side / drawn, scale * side / drawn);
    icon_->draw(painter, QRectF(0, 0, drawn, drawn), currentTitleColor().toQColor(), false);
    // Ended before the image is copied into the result, so no painter is still at work on it.
    painter.end();
    return {image, scale};
}

void CanvasButton::updateIconImage() {
    // Done before the return below, since a word button has a ring but no icon view.
    if (ringView_) ringView_->setNeedsDisplay();
    if (!iconView_) return;
    iconView_->setFrame(bounds());
    // The disk version is tinted by the view: the colour of the state, as the icon itself.
    iconView_->setTintColor(currentTitleColor());
    iconView_->setImage(iconImage());
    // Remembered so that layoutSubviews() renders again only when the size differs.
    iconSize_ = bounds().size;
}

void CanvasButton::layoutSubviews() {
    Button::layoutSubviews();
    if (ringView_) ringView_->setFrame(bounds());
    if (iconView_ && !(bounds().size == iconSize_)) updateIconImage();
}

void CanvasButton::setHighlighted(bool highlighted) {
    if (highlighted == isHighlighted()) return;
    // The base class goes first, because updateIconImage() reads the title colour of the new
    // state.
    Button::setHighlighted(highlighted);
    updateIconImage();
    setNeedsDisplay();
}

void CanvasButton::willMoveToWindow(const std::shared_ptr<platform::Window>& newWindow) {
    Button::willMoveToWindow(newWindow);
    // Dropped on every move, so a button outside a window observes nothing and one that changes
    // windows never observes twice.
    backgroundObservation_.reset();
    auto preference = newWindow ? Preference::preferenceWithIdentifier("button-background") : nullptr;
    if (!preference) return;
    // The disk and the halo follow the preference at once; the icon's own view follows it too.
    std::weak_ptr<CanvasButton> weak = self<CanvasButton>();
    backgroundObservation_ = preference->observeValue(platform::ObserveNew, [weak](const platform::Change<platform::Value>&) {
        auto redraw = [weak] {
            if (auto button = weak.lock()) button->setNeedsDisplay();
        };
        // A change may be reported from another thread; the redraw then waits for the main one and
        // does nothing if the button has gone.
        if (platform::isMainThread()) redraw();
        else platform::DispatchQueue::main()->async(redraw);
    });
    // The preference may have changed while nothing observed it.
    setNeedsDisplay();
}

void CanvasButton::draw(QPainter& painter, const platform::Rect& rect) {
    Button::draw(painter, rect);
    const platform::Rect b = bounds();
    const QPointF centre(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2);
    const double radius = circleRadius();
    if (radius <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool disk = showBackground && shouldDisplayBackground();
    // A text's disk is the button's; an icon's is drawn by its view, over which the halo
    // would only thicken the lines, so the halo goes under the icon without the disk.
    if (disk && !iconView_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(CanvasImageView::diskColor().toQColor());
        // Half a unit inside the ring's line: at a height of 44 the disk's radius is 19.5 and the
        // ring's 20.
        painter.drawEllipse(centre, radius - 0.5, radius - 0.5);
    }
    // Depends on the preference alone; `showBackground` has no say in the halo.
    if (icon_ && !shouldDisplayBackground()) icon_->drawHalo(painter, QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height));
    painter.restore();
}

void CanvasButton::drawCircle(QPainter& painter) const {
    const platform::Rect b = bounds();
    const double radius = circleRadius();
    if (radius <= 0) return;
    if (!(showBorder || (isSelected() && showBorderOnSelectedState) || (isHighlighted() && showBorderOnHighlightState)))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour follows selection only, so a highlighted but unselected button gets the grey
    // ring.
    QPen pen(isSelected() ? QColor(0, 122, 255) : QColor(60, 60, 60));
    pen.setWidthF(circleLineWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the radius, so half its width falls in the margin that circleRadius()
    // leaves.
    painter.drawEllipse(QPointF(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2), radius, radius);
    painter.restore();
}

void CanvasButton::setSelected(bool selected) {
    if (selected == isSelected()) return;
    Button::setSelected(selected);
    // Selection changes both the icon's tint and the ring's colour, and this call renews the two.
    updateIconImage();
    setNeedsDisplay();
}

}  // namespace lumigra
