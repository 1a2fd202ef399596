/*
 * Draws one sidebar row into a given cell rectangle with QPainter and supplies the geometry that
 * drawing rests on: row heights, the cover's scale, and the places of the switches and the reorder
 * handle. paint() picks a painter by the row's type, settling headers and highlights before the
 * folder test; whatever is left becomes a list row. Selection, drop target, editing and separator
 * come in with the state argument. Between calls only the cache of folder pictures persists.
 */
#include "library/screens/sidebar/SidebarCellPainter.h"

#include "library/appearance/SidebarFolderSettings.h"
#include "library/disk/LibraryNames.h"
#include "library/screens/folders/FolderCoverView.h"
#include "library/screens/sidebar/SidebarConfig.h"
#include "library/screens/sidebar/SidebarSection.h"
#include "platform/view/controls/Label.h"
#include "ui/foundation/Localization.h"

#include <QPainter>
#include <QPainterPath>
#include <filesystem>
#include <map>

namespace lumigra::library {

namespace {

const QColor kTint(88, 86, 214);
const QColor kInk(28, 28, 30);
const QColor kSecondaryInk(142, 142, 147);
const QColor kSelectedGround(229, 229, 234);

// The sidebar paints its rows on every frame of a scroll: a folder's own drawing as its
// cover is read once, and again only when the drawing or its appearance file changes.
QImage userPicture(const FolderSettings& settings) {
    // Entries are keyed by folder and drawing path, so choosing another drawing makes a new entry,
    // while a file rewritten in place is caught by its modification time. The map is static and
    // has no lock, so painting has to stay on one thread.
    struct Entry {
        std::filesystem::file_time_type changed;
        QImage picture;
    };
    static std::map<std::string, Entry> cache;
    std::error_code error;
    const auto drawing = settings.userDrawingURL();
    // The error_code overload keeps a missing file from throwing in the middle of a paint. It
    // yields file_time_type::min(), which matches itself next time, so the first result is reused
    // until the time changes.
    const auto changed = drawing ? std::filesystem::last_write_time(*drawing, error) : std::filesystem::file_time_type{};
    const std::string key = settings.url().string() + "\n" + (drawing ? drawing->string() : "");
    auto found = cache.find(key);
    if (found != cache.end() && found->second.changed == changed) return found->second.picture;
    QImage picture = FolderCoverContent::userPicture(settings);
    cache[key] = {changed, picture};
    return picture;
}
// The cover as designed, before scaling.
constexpr double kCoverHeight = 200;

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

double SidebarCellPainter::heightForRow(const SidebarRow& row) {
    switch (row.type) {
        case SidebarItemType::Header: return 52;
        case SidebarItemType::Highlight: return 144;
        // The same isFolder() test decides in paint(): a Folder row that fails it is drawn as a
        // list row, so it gets 44 points instead of 230.
        case SidebarItemType::Folder: return row.isFolder() ? SidebarConfig::sideBarFolderCellHeight : 44;
        default: return 44;
    }
}

// The inset constant is negative, so editing takes 104 points off the width. A 290-point cell
// gives 266 / 266 = 1 normally and 162 / 266, about 0.61, while editing.
double SidebarCellPainter::folderCoverRatio(double cellWidth, bool editing) {
    // While editing the cover gives up room on its right for the switch and the handle.
    const double width = cellWidth - 24 + (editing ? SidebarConfig::insetContentConstant * 2 : 0);
    // The floor keeps cover and font sizes positive in a cell of 24 points or less, where the
    // width would be zero or negative.
    return std::max(0.1, width / SidebarConfig::folderCoverDesignWidth);
}

// These offsets depend on the editing cover. In a 290-point cell starting at 0 the cover spans 12
// to 174, this switch 194 to 245 and the handle 250 to 286, so a change to one must be checked
// against the others and insetContentConstant.
QRectF SidebarCellPainter::hiddenSwitchRect(const QRectF& cell) {
    return QRectF(cell.right() - 96, cell.center().y() - 15, 51, 31);
}

QRectF SidebarCellPainter::reorderHandleRect(const QRectF& cell) {
    return QRectF(cell.right() - 40, cell.center().y() - 22, 36, 44);
}

QRectF SidebarCellPainter::switchRect(const QRectF& cell) { return QRectF(cell.right() - 67, cell.center().y() - 15, 51, 31); }

void SidebarCellPainter::paint(QPainter& p, const SidebarRow& row, const QRectF& cell, const SidebarCellState& state) {
    // Saving here and restoring at the end keeps one row's pen, font, opacity and render hints
    // from reaching the next.
    p.save();
    if (row.type == SidebarItemType::Header) paintHeader(p, row, cell);
    else if (row.type == SidebarItemType::Highlight) paintHighlight(p, row, cell, state);
    else if (row.isFolder()) paintFolder(p, row, cell, state);
    else paintListRow(p, row, cell, state);
    // Drawn after the row, so a selection ground cannot cover it.
    if (state.separatorBelow) {
        p.setPen(QPen(QColor(198, 198, 200), 0.5));
        p.drawLine(QPointF(cell.left() + 10, cell.bottom() - 0.5), QPointF(cell.right() - 10, cell.bottom() - 0.5));
    }
    p.restore();
}

void SidebarCellPainter::paintHeader(QPainter& p, const SidebarRow& row, const QRectF& cell) {
    p.setPen(kInk);
    p.setFont(platform::systemFont(SidebarConfig::headerFontSize, true));
    // The 48 points left free on the right hold the chevron, whose centre is 26 points from the
    // edge.
    p.drawText(cell.adjusted(16, 0, -48, 0), Qt::AlignLeft | Qt::AlignVCenter,
               text(SidebarSection(row.title, {}).localizedTitle()));
    if (!row.expandable) return;
    // The chevron points down while the section is open, right while it is folded.
    const QPointF c(cell.right() - 26, cell.center().y());
    QPainterPath chevron;
    if (row.expanded) {
        chevron.moveTo(c + QPointF(-6, -3));
        chevron.lineTo(c + QPointF(0, 3));
        chevron.lineTo(c + QPointF(6, -3));
    } else {
        chevron.moveTo(c + QPointF(-3, -6));
        chevron.lineTo(c + QPointF(3, 0));
        chevron.lineTo(c + QPointF(-3, 6));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kTint, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
}

void SidebarCellPainter::paintHighlight(QPainter& p, const SidebarRow& row, const QRectF& cell,
                                        const SidebarCellState& state) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cell.adjusted(10, 6, -10, -6);
    p.setPen(Qt::NoPen);
    p.setBrush(state.selected ? kTint.darker(115) : kTint);
    p.drawRoundedRect(card, 12, 12);
    p.setPen(Qt::white);
    p.setFont(platform::systemFont(SidebarConfig::rowFontSize, true));
    p.drawText(card.adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, text(localizedValue(row.title)));
}

void SidebarCellPainter::paintListRow(QPainter& p, const SidebarRow& row, const QRectF& cell,
                                      const SidebarCellState& state) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = cell.adjusted(8, 0, -8, 0);
    if (state.selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(kSelectedGround);
        p.drawRoundedRect(box, 10, 10);
    }
    if (state.dropTarget) {
        p.setPen(QPen(kTint, 2));
        p.setBrush(QColor(88, 86, 214, 46));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 9, 9);
    }
    // The icon: a folder for the folder-like rows, else a tinted dot.
    const QRectF icon(box.left() + 18, box.center().y() - 9, 24, 18);
    // Clears the outline pen a drop target may have left set, which would otherwise trace the
    // icon.
    p.setPen(Qt::NoPen);
    p.setBrush(kTint);
    // The comparison uses the raw title; localizedValue() is applied only when the text is drawn,
    // so the plus sign does not depend on the language.
    if (row.type == SidebarItemType::Folder || row.title == "New folder") {
        QPainterPath folder;
        folder.addRoundedRect(QRectF(icon.left(), icon.top() + 3, icon.width(), icon.height() - 3), 3, 3);
        folder.addRoundedRect(QRectF(icon.left(), icon.top(), icon.width() * 0.45, 6), 2, 2);
        p.drawPath(folder.simplified());
        if (row.title == "New folder") {
            p.setPen(QPen(Qt::white, 2));
            // The plus is centred 1.5 points below the icon's middle because the folder's body
            // starts 3 points under the icon's top.
            p.drawLine(icon.center() + QPointF(-4, 1.5), icon.center() + QPointF(4, 1.5));
            p.drawLine(icon.center() + QPointF(0, -2.5), icon.center() + QPointF(0, 5.5));
        }
    } else {
        p.drawEllipse(icon.center(), 7, 7);
    }
    p.setPen(kInk);
    p.setFont(platform::systemFont(SidebarConfig::rowFontSize, false));
    // The title stops 8 points short of the switch, or 8 points inside the box when there is none.
    const double right = row.type == SidebarItemType::Switch ? switchRect(cell).left() - 8 : box.right() - 8;
    p.drawText(QRectF(icon.right() + 14, box.top(), right - icon.right() - 14, box.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text(localizedValue(row.title)));
    if (row.type == SidebarItemType::Switch) paintSwitch(p, switchRect(cell), row.switchValue);
}

void SidebarCellPainter::paintFolder(QPainter& p, const SidebarRow& row, const QRectF& cell,
                                     const SidebarCellState& state) {
    p.setRenderHint(QPainter::Antialiasing);
    if (state.selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(kSelectedGround);
        p.drawRect(cell.adjusted(0, 10, 0, -10));
    }
    const double ratio = folderCoverRatio(cell.width(), state.editing);
    // Only the width grows past the design size. A 556-point cell has ratio 2 and a cover 532 wide
    // but still 200 high, which keeps it inside the 230-point row.
    const double width = SidebarConfig::folderCoverDesignWidth * ratio, height = kCoverHeight * std::min(ratio, 1.0);
    const double left = state.editing ? cell.left() + 12 : cell.center().x() - width / 2;
    const QRectF cover(left, cell.center().y() - height / 2, width, height);
    const double alpha = row.hidden ? SidebarConfig::hiddenFolderAlphaValue : 1.0;
    // Set after the selection ground is painted, so a hidden folder's cover fades but its
    // selection does not.
    p.setOpacity(alpha);

    const auto settings = row.url ? SidebarFolderSettings::settingsOfFolder(*row.url) : SidebarFolderSettings();
    // A colour decides the title's ink; a picture (pattern, built-in or own drawing) takes white.
    const auto colour = settings.backgroundColor();
    const QColor ground = colour ? colour->toQColor() : QColor(Qt::white);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(cover.left(), cover.top() + 14 * ratio, cover.width(), cover.height() - 14 * ratio),
                         14 * ratio, 14 * ratio);
    shape.addRoundedRect(QRectF(cover.left(), cover.top(), cover.width() * 0.42, 30 * ratio), 10 * ratio, 10 * ratio);
    // Tab and body overlap by 16 * ratio points. The winding rule counts that overlap as inside;
    // the default odd-even rule would leave it out.
    shape.setFillRule(Qt::WindingFill);
    shape = shape.simplified();
    // The cover's shadow, one point down and right.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPath(shape.translated(1, 1));
    // The clip must end before the drop ring, which lies 3 points outside the cover. Intersecting
    // respects any clip the caller has set.
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    FolderCoverView::drawBackground(p, cover, settings,
                                    settings.backgroundType() == "user" ? userPicture(settings) : QImage());
    p.restore();
    if (state.dropTarget) {
        p.setPen(QPen(kTint, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(cover.adjusted(-3, -3, 3, 3), 16 * ratio, 16 * ratio);
    }

    const auto name = row.url ? splitFolderName(row.url->filename().string()) : FolderName{};
    // Lightness runs from 0 to 1: a ground of (229, 229, 234) scores about 0.91 and takes dark
    // ink, while (88, 86, 214) scores about 0.59 and takes white.
    const QColor ink = colour && ground.lightnessF() > 0.6 ? kInk : QColor(Qt::white);
    p.setPen(ink);
    // The minimum sizes keep text readable on small covers: at ratio 0.4 the title would be 8.8
    // points and is drawn at 11.
    p.setFont(platform::systemFont(std::max(11.0, 22 * ratio), true));
    const QRectF label = cover.adjusted(16 * ratio, 40 * ratio, -16 * ratio, -16 * ratio);
    p.drawText(label, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, text(name.title));
    if (!name.owner.empty() && !isOwner(name.owner)) {
        p.setFont(platform::systemFont(std::max(10.0, 13 * ratio), false));
        p.drawText(label, Qt::AlignLeft | Qt::AlignTop, text(name.owner));
    }
    // Back to full strength, so a hidden folder's grip and the separator drawn later by paint()
    // are not faded.
    p.setOpacity(1);
    if (!state.editing) return;
    // The editing accessory: switch on while the folder is shown, and the grip.
    paintSwitch(p, hiddenSwitchRect(cell), !row.hidden);
    const QRectF grip = reorderHandleRect(cell);
    p.setPen(QPen(kSecondaryInk, 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(grip.left() + 9, grip.center().y() + i * 6), QPointF(grip.right() - 9, grip.center().y() + i * 6));
}

// The opacity given replaces the painter's current one instead of multiplying it, and restore()
// brings the old one back. For a 51 by 31 switch the knob is 27 across and travels 20 points
// between off and on.
void SidebarCellPainter::paintSwitch(QPainter& p, const QRectF& rect, bool on, double alpha) {
    p.save();
    p.setOpacity(alpha);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(52, 199, 89) : QColor(229, 229, 234));
    p.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    p.setBrush(Qt::white);
    const double knob = rect.height() - 4;
    p.drawEllipse(QRectF(on ? rect.right() - knob - 2 : rect.left() + 2, rect.top() + 2, knob, knob));
    p.restore();
}

}  // namespace lumigra::library
