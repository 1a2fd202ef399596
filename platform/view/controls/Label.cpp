/*
 * Measures and paints a label's text with Qt font metrics. Size queries, the text rectangle and
 * the baseline all rest on measure(). Setters that can change the size invalidate the intrinsic
 * size too; colour and underline only ask for a redraw. Painting goes from draw() to
 * drawTextInRect(), which shrinks and then elides one-line text and wraps the rest.
 */
#include "platform/view/controls/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace lumigra::platform {

// The size becomes a whole number of pixels, at least 1 because Qt rejects zero: 16.5 gives 17,
// 0.2 gives 1.
QFont systemFont(double pointSize, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, int(std::lround(pointSize))));
    f.setBold(bold);
    return f;
}

Label::Label() : font_(systemFont(17)) {
    setDrawsContent(true);
    setUserInteractionEnabled(false);
    contentMode = ContentMode::Redraw;
}

void Label::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Label::setFont(const QFont& font) {
    font_ = font;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Label::setTextColor(const ViewColor& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = lines;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Label::setUnderlinesText(bool underline) {
    underline_ = underline;
    setNeedsDisplay();
}

// One-line text ignores the width; other text wraps within it, or within a practically endless 1e6
// when the width is zero or less. Sizes round up so that a fraction of a point is not cut off.
Size Label::measure(double width) const {
    if (!text_ || text_->empty()) return {0, 0};
    QFontMetricsF metrics(font_);
    const QString s = QString::fromStdString(*text_);
    if (numberOfLines_ == 1) return {std::ceil(metrics.horizontalAdvance(s)), std::ceil(metrics.height())};
    QRectF r = metrics.boundingRect(QRectF(0, 0, width > 0 ? width : 1e6, 1e6), Qt::TextWordWrap, s);
    double height = r.height();
    if (numberOfLines_ > 0) height = std::min(height, metrics.lineSpacing() * numberOfLines_);
    return {std::ceil(r.width()), std::ceil(height)};
}

Size Label::intrinsicContentSize() const {
    double width = numberOfLines_ == 1 ? 0 : bounds().size.width;
    return measure(width);
}

Size Label::sizeThatFits(Size size) const { return measure(size.width); }

double Label::baselineOffsetFromTop(bool) const {
    QFontMetricsF metrics(font_);
    Rect r = textRectForBounds(bounds(), numberOfLines_);
    return r.origin.y - bounds().origin.y + metrics.ascent();
}

Rect Label::textRectForBounds(const Rect& b, int) const {
    Size s = measure(b.size.width);
    double h = std::min(s.height, b.size.height);
    return {b.origin.x, b.origin.y + (b.size.height - h) / 2, std::min(s.width, b.size.width), h};
}

// Steps down from the label's own size until the text fits. With size 17 and a factor of 0.5 the
// floor is ceil(8.5) = 9, so 16 down to 9 are tried. If even 9 is too wide it is returned anyway,
// and drawTextInRect() elides the text.
QFont Label::fontFittingWidth(double width) const {
    QFont font = font_;
    const QString text = QString::fromStdString(text_.value_or(""));
    if (minimumScaleFactor <= 0 || minimumScaleFactor >= 1 || width <= 0) return font;
    const double wide = QFontMetricsF(font).horizontalAdvance(text);
    if (wide <= width + 0.5) return font;
    const int size = font.pixelSize();
    // A font sized in points reports a pixel size of -1, which leaves nothing to step down from.
    if (size <= 1) return font;
    const int smallest = std::max(1, int(std::ceil(size * minimumScaleFactor)));
    // Whole pixel sizes, largest first: a fractional size would blur the glyphs.
    for (int pixels = size - 1; pixels >= smallest; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width + 0.5) return font;
    }
    font.setPixelSize(smallest);
    return font;
}

void Label::drawTextInRect(QPainter& painter, const Rect& rect) {
    if (!text_ || text_->empty()) return;
    QFont f = font_;
    f.setUnderline(underline_);
    painter.setFont(f);
    painter.setPen(textColor_.toQColor());
    int align = Qt::AlignVCenter;
    switch (textAlignment) {
    case TextAlignment::Center: align |= Qt::AlignHCenter; break;
    case TextAlignment::Right: align |= Qt::AlignRight; break;
    default: align |= Qt::AlignLeft; break;
    }
    if (numberOfLines_ != 1) align |= Qt::TextWordWrap;
    QString s = QString::fromStdString(*text_);
    if (numberOfLines_ == 1) {
        // The fitted font comes from font_, which lacks the underline set above, so it has to be
        // set again.
        f = fontFittingWidth(rect.size.width);
        f.setUnderline(underline_);
        painter.setFont(f);
        // The same half-point tolerance as in fontFittingWidth(), so a text accepted there as
        // fitting is not elided here.
        s = QFontMetricsF(f).elidedText(s, Qt::ElideRight, rect.size.width + 0.5);
    }
    painter.drawText(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height), align, s);
}

void Label::draw(QPainter& painter, const Rect& rect) { drawTextInRect(painter, rect); }

}  // namespace lumigra::platform
