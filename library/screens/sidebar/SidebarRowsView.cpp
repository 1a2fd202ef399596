#include "library/screens/sidebar/SidebarRowsView.h"

#include "library/appearance/FolderSettings.h"
#include "library/disk/LibraryNames.h"
#include "library/screens/common/LibraryStyle.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "ui/foundation/Localization.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace lumigra::library {

// Draws the lines its list view holds.
class SidebarListView : public platform::View {
public:
    std::weak_ptr<SidebarRowsView> owner;
    void draw(QPainter& p, const platform::Rect&) override {
        auto rows = owner.lock();
        if (!rows) return;
        p.setRenderHint(QPainter::Antialiasing);
        const double width = bounds().width();
        for (const auto& line : rows->lines_) {
            if (!line.row) {
                QFont font = platform::systemFont(12, true);
                p.setFont(font);
                p.setPen(QColor(120, 120, 128));
                p.drawText(QRectF(20, line.y + 12, width - 40, line.height - 12), Qt::AlignLeft | Qt::AlignVCenter,
                           QString::fromStdString(line.sectionTitle).toUpper());
                continue;
            }
            const auto& row = *line.row;
            const bool chosen = rows->selected_ && *rows->selected_ == row;
            const QRectF box(8, line.y + 2, width - 16, line.height - 4);
            if (chosen) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(88, 86, 214));
                p.drawRoundedRect(box, 8, 8);
            }
            if (rows->dropTarget_ && *rows->dropTarget_ == row) {
                // Where a drag would land: a tinted ground, outlined (white on the chosen row).
                p.setPen(QPen(chosen ? QColor(Qt::white) : QColor(88, 86, 214), 2));
                p.setBrush(chosen ? QColor(Qt::transparent) : QColor(88, 86, 214, 46));
                p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 7, 7);
            }
            const double alpha = row.hidden ? 0.4 : 1.0;
            // The icon: a small cover in the folder's colour, else a dot.
            const QRectF icon(box.left() + 10, box.center().y() - 9, 24, 18);
            QColor tint = chosen ? QColor(255, 255, 255) : QColor(88, 86, 214);
            if (row.isFolder() && row.url) {
                if (auto colour = FolderSettings::settingsOfFolder(*row.url).backgroundColor()) tint = colour->toQColor();
                else tint = QColor(140, 120, 220);
            }
            tint.setAlphaF(alpha);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            if (row.isFolder() || row.title == "Recycle Bin" || row.title == "New folder") {
                QPainterPath folder;
                folder.addRoundedRect(QRectF(icon.left(), icon.top() + 3, icon.width(), icon.height() - 3), 3, 3);
                folder.addRoundedRect(QRectF(icon.left(), icon.top(), icon.width() * 0.45, 6), 2, 2);
                p.drawPath(folder.simplified());
                if (row.title == "New folder") {
                    p.setPen(QPen(chosen ? QColor(88, 86, 214) : Qt::white, 2));
                    p.drawLine(icon.center() + QPointF(-4, 1.5), icon.center() + QPointF(4, 1.5));
                    p.drawLine(icon.center() + QPointF(0, -2.5), icon.center() + QPointF(0, 5.5));
                }
            } else {
                p.drawEllipse(icon.center(), 7, 7);
            }
            std::string text = localizedValue(row.title);
            std::string detail;
            if (row.isFolder() && row.url) {
                const auto name = splitFolderName(row.url->filename().string());
                text = name.title;
                if (!name.owner.empty() && !isOwner(name.owner)) detail = name.owner;
            }
            QColor ink = chosen ? QColor(Qt::white) : QColor(28, 28, 30);
            ink.setAlphaF(alpha);
            p.setPen(ink);
            p.setFont(platform::systemFont(15, false));
            const QRectF label(icon.right() + 12, box.top(), box.right() - icon.right() - 20, box.height());
            p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(text));
            if (!detail.empty() || row.hidden) {
                p.setFont(platform::systemFont(12, false));
                p.setPen(chosen ? QColor(230, 230, 255) : QColor(142, 142, 147));
                p.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                           QString::fromStdString(row.hidden ? localizedValue("Hidden") : detail));
            }
        }
    }

protected:
    SidebarListView() = default;
    void didCreate() override {
        View::didCreate();
        setDrawsContent(true);
    }
    friend class platform::View;
};

void SidebarRowsView::didCreate() {
    ScrollView::didCreate();
    alwaysBounceVertical = true;
    auto list = platform::View::make<SidebarListView>();
    list->owner = std::static_pointer_cast<SidebarRowsView>(shared_from_this());
    list_ = list;
    addSubview(list_);
    std::weak_ptr<SidebarRowsView> weak = std::static_pointer_cast<SidebarRowsView>(shared_from_this());
    list_->addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& tap) {
        auto self = weak.lock();
        if (!self) return;
        const double y = tap.locationInView(self->list_.get()).y;
        for (const auto& line : self->lines_)
            if (line.row && y >= line.y && y < line.y + line.height) {
                if (self->didChoose) self->didChoose(*line.row);
                return;
            }
    }));
}

void SidebarRowsView::setSections(std::vector<SidebarSectionRows> sections) {
    sections_ = std::move(sections);
    relayout();
}

void SidebarRowsView::setSelectedRow(std::optional<SidebarRow> row) {
    selected_ = std::move(row);
    list_->setNeedsDisplay();
}

void SidebarRowsView::setDropTargetRow(std::optional<SidebarRow> row) {
    if (dropTarget_ == row) return;
    dropTarget_ = std::move(row);
    list_->setNeedsDisplay();
}

void SidebarRowsView::relayout() {
    lines_.clear();
    double y = 0;
    for (const auto& section : sections_) {
        std::string title = section.title;
        if (title.size() > 2 && title.front() == '<' && title.back() == '>') title = title.substr(1, title.size() - 2);
        lines_.push_back({y, kSectionHeight, std::nullopt, localizedValue(title)});
        y += kSectionHeight;
        for (const auto& row : section.rows) {
            lines_.push_back({y, kRowHeight, row, {}});
            y += kRowHeight;
        }
    }
    const double width = bounds().width();
    list_->setFrame({0, 0, width, y + 8});
    setContentSize({width, y + 8});
    list_->setNeedsDisplay();
}

std::optional<platform::Rect> SidebarRowsView::frameOfRow(const SidebarRow& row) const {
    for (const auto& line : lines_)
        if (line.row && *line.row == row) return platform::Rect(0, line.y - contentOffset().y, bounds().width(), line.height);
    return std::nullopt;
}

std::optional<SidebarRow> SidebarRowsView::rowAtPoint(platform::Point point) const {
    const double y = point.y + contentOffset().y;
    for (const auto& line : lines_)
        if (y >= line.y && y < line.y + line.height) return line.row;
    return std::nullopt;
}

}  // namespace lumigra::library
