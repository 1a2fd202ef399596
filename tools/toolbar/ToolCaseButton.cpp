/*
 * Draws a tool case's symbol and name as a button and turns touches into three callbacks. A tap
 * goes through the control's own action to selectionHandler; the long press and the double tap
 * come from gesture recognisers that are added when their first handler is set. Changes of
 * identifier, state and highlight store a value and ask for a redraw, and draw() then works out
 * the whole look from them. The callbacks hold the button weakly, since the button holds them in
 * turn.
 */
#include "tools/toolbar/ToolCaseButton.h"

#include "platform/graphics/Font.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "tools/toolbar/ToolCaseLook.h"
#include "ui/foundation/Localization.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace lumigra {

std::shared_ptr<ToolCaseButton> ToolCaseButton::create(const std::string& identifier) {
    auto button = platform::View::make<ToolCaseButton>();
    button->identifier_ = identifier;
    button->setDrawsContent(true);
    std::weak_ptr<ToolCaseButton> weak = button;
    // selectionHandler is looked up at the moment of the tap, so it can be set or replaced after
    // creation, and a tap without one does nothing.
    button->addAction(
        [weak](platform::Control&) {
            if (auto b = weak.lock(); b && b->selectionHandler) b->selectionHandler(*b);
        },
        platform::ControlEventTouchUpInside);
    return button;
}

// Setting another handler swaps the callback and keeps the one recogniser, so a press is not
// reported twice. An empty handler set later leaves the recogniser in place, and longPress() then
// does nothing.
void ToolCaseButton::setLongPressHandler(std::function<void(ToolCaseButton&)> handler) {
    longPressHandler_ = std::move(handler);
    if (recognisesLongPress_ || !longPressHandler_) return;
    recognisesLongPress_ = true;
    std::weak_ptr<ToolCaseButton> weak = self<ToolCaseButton>();
    auto press = platform::LongPressGestureRecognizer::create([weak](platform::GestureRecognizer& recognizer) {
        auto button = weak.lock();
        // Began comes once per press, while the finger is still down; later states are ignored so
        // the handler runs once.
        if (!button || recognizer.state() != platform::GestureState::Began) return;
        // Cancelled at once: the tap does not follow the press.
        recognizer.setEnabled(false);
        // Enabled again straight away, or the next long press would go unrecognised.
        recognizer.setEnabled(true);
        button->longPress();
    });
    addGestureRecognizer(press);
}

void ToolCaseButton::setDoubleTapHandler(std::function<void(ToolCaseButton&)> handler) {
    doubleTapHandler_ = std::move(handler);
    if (recognisesDoubleTap_ || !doubleTapHandler_) return;
    recognisesDoubleTap_ = true;
    std::weak_ptr<ToolCaseButton> weak = self<ToolCaseButton>();
    auto taps = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& recognizer) {
        auto button = weak.lock();
        if (button && recognizer.state() == platform::GestureState::Ended) button->doubleTap();
    });
    taps->numberOfTapsRequired = 2;
    // The first tap still selects at once; only the second is the double tap's.
    taps->delaysTouchesEnded = false;
    addGestureRecognizer(taps);
}

void ToolCaseButton::longPress() {
    if (longPressHandler_) longPressHandler_(*this);
}

void ToolCaseButton::doubleTap() {
    if (doubleTapHandler_) doubleTapHandler_(*this);
}

void ToolCaseButton::setIdentifier(const std::string& identifier) {
    identifier_ = identifier;
    setNeedsDisplay();
}

// Hidden also takes the view off screen through setHidden; setting one of the other three states
// brings it back.
void ToolCaseButton::setState(int state) {
    state_ = state;
    setHidden(state == Hidden);
    setNeedsDisplay();
}

// draw() reads isHighlighted(), so a press needs a redraw even though the state stays the same.
void ToolCaseButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    setNeedsDisplay();
}

namespace {
// Used for both measuring and drawing, so a caption that fits in fitCaption() has the same width
// on the button.
QFont captionFontOfSize(double pointSize) {
    return platform::Font::systemFont(pointSize, platform::FontWeight::medium).qfont();
}
}  // namespace

ToolCaseButton::CaptionFit ToolCaseButton::fitCaption(const std::string& caption, double width) {
    // Long names start smaller, as they always have; a name still too wide for its
    // button (a narrow compact one, a longer translation) shrinks by half points to the
    // floor, and only below that is cut short with an ellipsis.
    const QString text = QString::fromStdString(caption);
    // "Watercolour", with 11 characters, starts at 7.5 and may go through 7 and 6.5 to 6;
    // "Airbrush", with 8, still starts at 9.
    double size = caption.size() > 8 ? kLongCaptionPointSize : kCaptionPointSize;
    while (size > kMinimumCaptionPointSize && QFontMetricsF(captionFontOfSize(size)).horizontalAdvance(text) > width)
        size = std::max(kMinimumCaptionPointSize, size - 0.5);
    // The loop stops at a fit or at the floor, so the width is measured again to tell which.
    const QFontMetricsF metrics(captionFontOfSize(size));
    if (metrics.horizontalAdvance(text) <= width) return {size, caption};
    return {size, metrics.elidedText(text, Qt::ElideRight, width).toStdString()};
}

std::string ToolCaseButton::caption() const { return localizedValue(toolCaseLook(identifier_).title); }

void ToolCaseButton::draw(QPainter& painter, const platform::Rect&) {
    const platform::Rect b = bounds();
    const ToolCaseLook look = toolCaseLook(identifier_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A 52 by 52 button gives a box of 46 by 48, and 46 is then the width the caption has to fit.
    const QRectF box(b.origin.x + 3, b.origin.y + 2, b.size.width - 6, b.size.height - 4);
    // Selected: a light tile; open: the tile with the accent edge that points at the panel.
    if (state_ == Selected || state_ == Open || isHighlighted()) {
        painter.setPen(Qt::NoPen);
        // A pressed normal button gets a faint tile (alpha 40), while a selected or open one keeps
        // its nearly opaque tile under the finger.
        painter.setBrush(isHighlighted() && state_ == Normal ? QColor(255, 255, 255, 40) : QColor(255, 255, 255, 235));
        painter.drawRoundedRect(box, 9, 9);
    }
    if (state_ == Open) {
        // A bar 3 points wide, 1 point inside the right edge. It has no outline because the tile
        // branch above, which Open also takes, has set NoPen.
        painter.setBrush(QColor(0, 122, 255));
        painter.drawRoundedRect(QRectF(box.right() - 4, box.top() + 8, 3, box.height() - 16), 1.5, 1.5);
    }
    // Text colours follow the state and not the highlight: a pressed normal button keeps light
    // text on its faint tile.
    const bool dark = state_ == Selected || state_ == Open;
    painter.setPen(dark ? QColor(0, 100, 220) : QColor(235, 235, 240));
    QFont symbolFont = platform::Font::systemFont(20).qfont();
    painter.setFont(symbolFont);
    painter.drawText(QRectF(box.left(), box.top() + 1, box.width(), box.height() * 0.62), Qt::AlignCenter,
                     QString::fromStdString(look.symbol));
    const std::string name = caption();
    // Within the tile a selected button draws, so no letter sticks out of it.
    const CaptionFit fit = fitCaption(name, box.width());
    painter.setFont(captionFontOfSize(fit.pointSize));
    painter.setPen(dark ? QColor(40, 40, 50) : QColor(200, 200, 210));
    // 2 points wider on both sides than the box used for fitting, which leaves slack around a
    // caption that just fits.
    painter.drawText(QRectF(box.left() - 2, box.top() + box.height() * 0.6, box.width() + 4, box.height() * 0.38),
                     Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(fit.text));
    painter.restore();
}

}  // namespace lumigra
