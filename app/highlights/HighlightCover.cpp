/*
 * Paints a cover from back to front: a plain ground, the picture, the header badge and the price
 * pill. Apart from the minimum font sizes, the badge and pill are measured in hundredths of the
 * cover's width, so they keep their proportions at any carousel size. The text colour is read by a
 * separate function that the sidebar banner shares.
 */
#include "app/highlights/HighlightCover.h"

#include "app/highlights/HighlightActions.h"
#include "ui/foundation/Localization.h"

#include <QFont>
#include <QFontMetrics>

namespace lumigra {

QColor highlightTextColor(const Highlight& highlight) {
    // QColor reads forms such as "#ffffff" or a colour name, and anything else, an empty text
    // included, is invalid and becomes white.
    const QColor colour(QString::fromStdString(highlight.textColor));
    return colour.isValid() ? colour : QColor(Qt::white);
}

void HighlightCover::draw(QPainter& p, const QRectF& front, const Highlight& highlight) {
    p.save();
    p.fillRect(front, QColor(52, 60, 110));
    const auto picture = HighlightActions::image(highlight.imageName).pixels;
    if (!picture.isNull()) {
        // Filled, centred, its proportions kept.
        const QSizeF size = QSizeF(picture.size()).scaled(front.size(), Qt::KeepAspectRatioByExpanding);
        // The scaled picture covers the front and may overhang it on one axis: a 200 by 100
        // picture on a 100 by 100 front stays 200 wide, 50 over on each side.
        p.drawImage(QRectF(front.center().x() - size.width() / 2, front.center().y() - size.height() / 2, size.width(),
                           size.height()),
                    picture);
    }
    const double unit = front.width() / 100;
    const QColor ink = highlightTextColor(highlight);
    if (!highlight.header.empty()) {
        QFont font;
        // On a 200 wide cover the unit is 2 and the font 10 pixels. At 160 wide it would be 8, so
        // the minimum of 9 applies.
        font.setPixelSize(std::max(9, int(5 * unit)));
        font.setWeight(QFont::Bold);
        p.setFont(font);
        const QString text = QString::fromStdString(localizedValue(highlight.header)).toUpper();
        const QRectF badge(front.left() + 5 * unit, front.top() + 5 * unit,
                           QFontMetrics(font).horizontalAdvance(text) + 6 * unit, 9 * unit);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 59, 92));
        p.drawRoundedRect(badge, 2 * unit, 2 * unit);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, text);
    }
    // A current price alone is no offer and draws nothing here.
    if (!highlight.previousPrice.empty() && !highlight.currentPrice.empty()) {
        QFont struck;
        struck.setPixelSize(std::max(10, int(7 * unit)));
        struck.setStrikeOut(true);
        QFont bold = struck;
        bold.setStrikeOut(false);
        bold.setWeight(QFont::Bold);
        const QString previous = QString::fromStdString(highlight.previousPrice);
        const QString current = QString::fromStdString(highlight.currentPrice);
        const double gap = 4 * unit, pad = 3 * unit;
        // Each price is measured in the font it is drawn with. The line inside the pill has
        // exactly this width, so aligning one price left and the other right leaves the gap
        // between them.
        const double width = QFontMetrics(struck).horizontalAdvance(previous) + gap + QFontMetrics(bold).horizontalAdvance(current);
        // On a dark pill, readable over any picture.
        const QRectF pill(front.left() + 5 * unit, front.top() + 17 * unit, width + 2 * pad, 10 * unit);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRoundedRect(pill, 5 * unit, 5 * unit);
        const QRectF line = pill.adjusted(pad, 0, -pad, 0);
        p.setPen(ink);
        p.setFont(struck);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, previous);
        p.setFont(bold);
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, current);
    }
    // Gives the caller back its own pen, brush and font.
    p.restore();
}

}  // namespace lumigra
