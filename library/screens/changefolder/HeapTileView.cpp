/*
 * Paints one tile from its current bounds, back to front: shadow, paper, drawing, border.
 * setThumbnail() stores the image and asks for a redraw.
 */
#include "library/screens/changefolder/HeapTileView.h"

#include <QPainter>

namespace lumigra::library {

void HeapTileView::didCreate() {
    View::didCreate();
    setDrawsContent(true);
}

void HeapTileView::setThumbnail(QImage thumbnail) {
    thumbnail_ = std::move(thumbnail);
    setNeedsDisplay();
}

void HeapTileView::draw(QPainter& painter, const platform::Rect&) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto b = bounds();
    // The drawing keeps its proportions inside the heap's cover-sized square.
    QSizeF size(b.width(), b.height());
    // A 400 by 200 thumbnail in a 100 by 100 view gives paper of 100 by 50, starting 25 down.
    // Without a thumbnail the paper fills the view.
    if (!thumbnail_.isNull()) size = QSizeF(thumbnail_.size()).scaled(size, Qt::KeepAspectRatio);
    const QRectF paper((b.width() - size.width()) / 2, (b.height() - size.height()) / 2, size.width(), size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawRect(paper.translated(0, 3));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(paper);
    // Insets the drawing by 4 so a paper margin shows.
    if (!thumbnail_.isNull()) painter.drawImage(paper.adjusted(4, 4, -4, -4), thumbnail_);
    painter.setPen(QPen(QColor(0, 0, 0, 50), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(paper);
}

}  // namespace lumigra::library
