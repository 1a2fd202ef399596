/*
 * Paints one selectable folder cover, with its darkened and checked states drawn by hand in a
 * single pass. The setters store the new state and ask for a redraw. The draw then reads the
 * choice, the highlight and the selection together, so a reused cell shows whatever it was given
 * last.
 */
#include "library/screens/settings/FolderSettingsCell.h"

#include <QPainter>
#include <algorithm>
#include <QPainterPath>

namespace lumigra::library {

void FolderSettingsCell::didCreate() {
    CollectionViewCell::didCreate();
    setDrawsContent(true);
}

void FolderSettingsCell::setChoice(FolderCoverContent choice) {
    choice_ = std::move(choice);
    setNeedsDisplay();
}

void FolderSettingsCell::setSelected(bool selected) {
    CollectionViewCell::setSelected(selected);
    setNeedsDisplay();
}

void FolderSettingsCell::setHighlighted(bool highlighted) {
    CollectionViewCell::setHighlighted(highlighted);
    setNeedsDisplay();
}

void FolderSettingsCell::draw(QPainter& painter, const platform::Rect&) {
    painter.setRenderHint(QPainter::Antialiasing);
    const auto b = bounds();
    FolderCoverView::drawCover(painter, b, choice_, isHighlighted());
    if (!isSelected()) return;
    // The check mark sits in a white disc at the lower right, clear of the cover's title.
    const double radius = std::clamp(std::min(b.width(), b.height()) * 0.11, 9.0, 18.0);
    // The radius follows the shorter side: a 120 by 90 cell gives 9.9, so the centre lands at
    // (102.1, 72.1), 8 points clear of both edges.
    const QPointF centre(b.width() - radius - 8, b.height() - radius - 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(QColor(0, 122, 255));
    // Two points smaller than the white disc, which leaves a white ring around the blue.
    painter.drawEllipse(centre, radius - 2, radius - 2);
    QPainterPath tick;
    tick.moveTo(centre + QPointF(-radius * 0.45, 0));
    tick.lineTo(centre + QPointF(-radius * 0.1, radius * 0.35));
    tick.lineTo(centre + QPointF(radius * 0.45, -radius * 0.35));
    painter.setPen(QPen(Qt::white, std::max(2.0, radius * 0.18), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
}

}  // namespace lumigra::library
