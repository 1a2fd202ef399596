#include "library/screens/folders/FolderCoverView.h"

#include "app/highlights/HighlightCover.h"
#include "documents/DocumentTypes.h"
#include "documents/formats/UnopenedDocument.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "ui/foundation/Localization.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace lumigra::library {

namespace {

QImage toQImage(const RasterImage& image) {
    return QImage(image.rgba.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888).copy();
}

// Pattern backgrounds drawn from their number: stripes, dots, checks and waves on the
// built-in colours.
void drawPattern(QPainter& p, const QRectF& r, int number) {
    static const QColor grounds[] = {QColor(59, 130, 246), QColor(239, 109, 87), QColor(77, 179, 127),
                                     QColor(245, 195, 66)};
    // Patterns 5 and up lie on the deeper shade of the same colours.
    const QColor ground = number > 4 ? grounds[(number - 1) % 4].darker(135) : grounds[(number - 1) % 4];
    p.fillRect(r, ground);
    p.setPen(Qt::NoPen);
    p.setBrush(ground.lighter(135));
    const double step = std::max(8.0, r.width() / 14);
    switch ((number - 1) % 4) {
    case 0:
        for (double x = r.left() - r.height(); x < r.right(); x += step * 2) {
            QPolygonF band{{x, r.bottom()}, {x + step, r.bottom()}, {x + step + r.height(), r.top()}, {x + r.height(), r.top()}};
            p.drawPolygon(band);
        }
        break;
    case 1:
        for (double y = r.top() + step / 2; y < r.bottom(); y += step)
            for (double x = r.left() + step / 2; x < r.right(); x += step) p.drawEllipse(QPointF(x, y), step / 5, step / 5);
        break;
    case 2:
        for (double y = r.top(); y < r.bottom(); y += step)
            for (double x = r.left() + (int((y - r.top()) / step) % 2) * step; x < r.right(); x += step * 2)
                p.drawRect(QRectF(x, y, step, step));
        break;
    default:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ground.lighter(135), step / 4));
        for (double y = r.top(); y < r.bottom() + step; y += step) {
            QPainterPath wave;
            wave.moveTo(r.left(), y);
            for (double x = r.left(); x < r.right(); x += step)
                wave.quadTo(x + step / 2, y + (int(x / step) % 2 ? step / 2 : -step / 2), x + step, y);
            p.drawPath(wave);
        }
    }
}

}  // namespace

void FolderCoverView::drawBackground(QPainter& p, const QRectF& r, const FolderSettings& settings,
                                     const QImage& userPicture) {
    const auto type = settings.backgroundType();
    if (type == "user" && !userPicture.isNull()) {
        // Filled, centred, the picture's own proportions kept.
        const QSizeF size = QSizeF(userPicture.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2, size.width(),
                           size.height()),
                    userPicture);
        return;
    }
    if (type == "pattern") return drawPattern(p, r, std::stoi(settings.pattern()));
    if (type == "drawing") return drawPattern(p, r, 4 + std::stoi(settings.drawing()));
    if (auto colour = settings.backgroundColor()) {
        p.fillRect(r, colour->toQColor());
        return;
    }
    p.fillRect(r, Qt::white);
}

QImage FolderCoverContent::userPicture(const FolderSettings& settings) {
    QImage picture;
    if (auto drawing = settings.userDrawingURL())
        if (auto thumbnail = thumbnailImageForDocumentAtURL(*drawing)) picture = toQImage(*thumbnail);
    // The drawing is gone: the appearance file keeps its last picture.
    if (picture.isNull()) picture.load(QString::fromStdString(settings.url().string()));
    return picture;
}

FolderCoverContent FolderCoverContent::read(const FolderItem& item) {
    FolderCoverContent content;
    content.kind = item.kind;
    switch (item.kind) {
    case FolderItem::Kind::Trash: content.title = localizedValue("Recycle Bin"); break;
    case FolderItem::Kind::NewFolder: content.title = localizedValue("New folder"); break;
    case FolderItem::Kind::Community: content.title = localizedValue("Community"); break;
    case FolderItem::Kind::Highlight:
        content.highlight = item.highlight;
        content.title = item.title().value_or("");
        break;
    default: break;
    }
    if (!item.isUserFolder() && item.kind != FolderItem::Kind::Trash) return content;
    const Path folder = item.url();
    if (item.isUserFolder()) {
        const auto name = splitFolderName(folder.filename().string());
        content.title = name.title;
        if (!name.owner.empty() && !isOwner(name.owner)) content.owner = name.owner;
        content.settings = FolderSettings::settingsOfFolder(folder);
    }
    for (const auto& entry : LibraryLayout::contentsOfDirectory(folder))
        if (!entry.filename().string().starts_with(".") && filePredicate(entry)) ++content.drawingCount;
    if (content.settings.backgroundType() == "user") content.picture = userPicture(content.settings);
    return content;
}

void FolderCoverView::setContent(FolderCoverContent content) {
    content_ = std::move(content);
    setNeedsDisplay();
}

void FolderCoverView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void FolderCoverView::draw(QPainter& painter, const platform::Rect&) {
    drawCover(painter, bounds(), content_, highlighted_);
}

void FolderCoverView::drawCover(QPainter& p, const platform::Rect& bounds, const FolderCoverContent& c, bool highlighted) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(bounds.minX(), bounds.minY(), bounds.width(), bounds.height());
    const double unit = all.width() / 100;
    const double radius = 3.5 * unit;
    const QRectF back = all.adjusted(0, 6 * unit, 0, 0);
    const QRectF tab(all.left(), all.top(), 36 * unit, 12 * unit);
    const QRectF front = all.adjusted(0, 13 * unit, 0, 0);
    const bool user = c.kind == FolderItem::Kind::UserFolder || c.kind == FolderItem::Kind::NewlyCreated;

    if (c.kind == FolderItem::Kind::NewFolder) {
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.2 * unit, Qt::DashLine));
        p.setBrush(QColor(255, 255, 255, 30));
        p.drawRoundedRect(front, radius, radius);
        p.setPen(QPen(QColor(255, 255, 255, 230), 2 * unit, Qt::SolidLine, Qt::RoundCap));
        const QPointF m = front.center();
        p.drawLine(m + QPointF(-8 * unit, 0), m + QPointF(8 * unit, 0));
        p.drawLine(m + QPointF(0, -8 * unit), m + QPointF(0, 8 * unit));
        p.restore();
        return;
    }

    QColor backColour = QColor(40, 44, 62);
    if (c.kind == FolderItem::Kind::Community) backColour = QColor(88, 62, 170);
    if (user) {
        if (auto colour = c.settings.backgroundColor()) backColour = colour->toQColor().darker(150);
        else backColour = QColor(70, 74, 92);
    }
    // The back of the folder with its tab, then the front panel.
    QPainterPath backPath;
    backPath.addRoundedRect(back, radius, radius);
    backPath.addRoundedRect(tab, radius, radius);
    p.setPen(Qt::NoPen);
    p.fillPath(backPath.simplified(), backColour);
    if (user && c.drawingCount > 0) {
        // Sheets peeking out of the folder.
        p.setBrush(QColor(250, 250, 248));
        for (int i = 0; i < std::min(c.drawingCount, 3); ++i)
            p.drawRoundedRect(QRectF(all.left() + (8 + 4 * i) * unit, all.top() + (9 - 1.5 * i) * unit,
                                     (84 - 8 * i) * unit, 30 * unit),
                              unit, unit);
    }
    QPainterPath frontPath;
    frontPath.addRoundedRect(front, radius, radius);
    p.save();
    p.setClipPath(frontPath);
    if (user) drawBackground(p, front, c.settings, c.picture);
    else if (c.kind == FolderItem::Kind::Trash) p.fillRect(front, QColor(92, 98, 120));
    else if (c.kind == FolderItem::Kind::Highlight && c.highlight) HighlightCover::draw(p, front, *c.highlight);
    else p.fillRect(front, QColor(120, 92, 210));
    if (highlighted) p.fillRect(front, QColor(0, 0, 0, 50));
    // A band for the title, readable on any background.
    const QRectF band(front.left(), front.bottom() - 22 * unit, front.width(), 22 * unit);
    QLinearGradient shade(band.topLeft(), band.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 120));
    p.fillRect(band, shade);
    p.restore();

    if (c.kind == FolderItem::Kind::Trash) {
        // A bin.
        const QPointF m = front.center() - QPointF(0, 4 * unit);
        p.setPen(QPen(QColor(235, 238, 245), 1.6 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawLine(m + QPointF(-11 * unit, -10 * unit), m + QPointF(11 * unit, -10 * unit));
        p.drawLine(m + QPointF(-4 * unit, -13 * unit), m + QPointF(4 * unit, -13 * unit));
        p.drawPolyline(QPolygonF{m + QPointF(-9 * unit, -7 * unit), m + QPointF(-7 * unit, 12 * unit),
                                 m + QPointF(7 * unit, 12 * unit), m + QPointF(9 * unit, -7 * unit)});
    }

    QFont font;
    font.setPixelSize(std::max(9, int(7.5 * unit)));
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(Qt::white);
    const QRectF text(front.left() + 5 * unit, front.bottom() - 19 * unit, front.width() - 10 * unit, 10 * unit);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(QString::fromStdString(c.title),
                                                                                    Qt::ElideRight, int(text.width())));
    QFont small = font;
    small.setPixelSize(std::max(8, int(4.8 * unit)));
    small.setWeight(QFont::Normal);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 210));
    std::string detail;
    // Swatches (covers without a title) carry no detail.
    if ((user || c.kind == FolderItem::Kind::Trash) && !c.title.empty())
        detail = c.drawingCount == 1 ? localizedValue("1 drawing") : std::to_string(c.drawingCount) + " " + localizedValue("drawings");
    if (!c.owner.empty()) detail += (detail.empty() ? "" : " · ") + localizedValue("from") + " " + c.owner;
    if (c.kind == FolderItem::Kind::Community) detail = localizedValue("Get inspiration or show off your artworks");
    if (c.kind == FolderItem::Kind::Highlight && c.highlight) detail = localizedValue(c.highlight->subtitle);
    p.drawText(QRectF(text.left(), text.bottom(), text.width(), 8 * unit), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(detail));
    p.restore();
}

}  // namespace lumigra::library
