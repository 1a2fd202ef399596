#pragma once

// One choice of the paper settings screen: its picture (or the colour it stands for), its
// title and its size in pixels, with an accent border when it is the marked choice.

#include "platform/view/controls/Label.h"
#include "platform/view/core/View.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <string>

namespace lumigra {

class PaperTileView : public platform::View {
public:
    std::string title, dimensions;
    QImage picture;
    platform::ViewColor swatch = platform::ViewColor::white();
    bool marked = false;

    void draw(QPainter& painter, const platform::Rect&) override {
        const platform::Rect b = bounds();
        const QRectF card(4, 4, b.width() - 8, b.height() - 44);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(marked ? QPen(QColor(40, 130, 240), 3) : QPen(QColor(0, 0, 0, 40), 1));
        painter.setBrush(swatch.toQColor());
        painter.drawRoundedRect(card, 8, 8);
        if (!picture.isNull()) {
            QImage scaled = picture.scaled(card.size().toSize() - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter.drawImage(QPointF(card.center().x() - scaled.width() / 2.0, card.center().y() - scaled.height() / 2.0), scaled);
        }
        painter.setPen(QColor(30, 30, 30));
        painter.setFont(titleFont());
        painter.drawText(QRectF(0, b.height() - 38, b.width(), 18), Qt::AlignCenter, QString::fromStdString(title));
        painter.setPen(QColor(120, 120, 120));
        painter.setFont(platform::systemFont(11));
        painter.drawText(QRectF(0, b.height() - 20, b.width(), 16), Qt::AlignCenter, QString::fromStdString(dimensions));
    }

    // The font the title is drawn in: 13 points, bold when marked, smaller for a name
    // too long for a narrow tile, so that the whole name shows.
    QFont titleFont() const {
        const QString text = QString::fromStdString(title);
        const double room = bounds().width() - 2 * kTitleInset;
        QFont font = platform::systemFont(13, marked);
        for (double size = 13; size > 8 && QFontMetricsF(font).horizontalAdvance(text) > room; size -= 0.5)
            font = platform::systemFont(size - 0.5, marked);
        return font;
    }
    // The room a title takes in a tile at the full size, bold (as when marked).
    static double widthForTitle(const std::string& title) {
        return QFontMetricsF(platform::systemFont(13, true)).horizontalAdvance(QString::fromStdString(title)) + 2 * kTitleInset;
    }
    static constexpr double kTitleInset = 3;

protected:
    PaperTileView() { setDrawsContent(true); }
    friend class platform::View;
};

}  // namespace lumigra
