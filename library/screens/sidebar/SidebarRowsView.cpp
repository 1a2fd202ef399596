/*
 * Shows the sidebar's rows in a scrolling list and turns taps and drags into callbacks. relayout()
 * flattens the sections into lines_, each with its position, height and running index, and
 * painting, hit tests, dragging and row frames all read from there. The rows are painted by one
 * inner list view that covers just the part in sight and a margin, and placeDrawnArea() moves it
 * along as the content scrolls. A tap or drag does not alter the rows here: new ones come in
 * through setSections().
 */
#include "library/screens/sidebar/SidebarRowsView.h"

#include "library/screens/sidebar/SidebarCellPainter.h"
#include "library/screens/sidebar/SidebarSeparators.h"
#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/input/PanGestureRecognizer.h"
#include "platform/view/input/TapGestureRecognizer.h"

#include <QPainter>

#include <algorithm>

namespace lumigra::library {

namespace {

// How far above and below the rows in sight rows are drawn too: a short scroll shows
// rows already drawn, and only a longer one draws the part it comes into.
constexpr double kDrawnMargin = 240;

// Everything a row's look depends on (rows compare equal by what they stand for alone).
bool looksTheSame(const SidebarRow& a, const SidebarRow& b) {
    // A new SidebarRow field that affects the drawing must be compared here too, or setSections()
    // will take the changed row for the old one and leave it undrawn.
    return a == b && a.image == b.image && a.deselectsAfterChoice == b.deselectsAfterChoice && a.hidden == b.hidden &&
           a.switchValue == b.switchValue && a.expandable == b.expandable && a.expanded == b.expanded;
}

bool looksTheSame(const std::vector<SidebarSectionRows>& a, const std::vector<SidebarSectionRows>& b) {
    // The four-iterator form of std::equal also compares lengths, so an added or removed row
    // counts as a difference.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SidebarSectionRows& x, const SidebarSectionRows& y) {
        return x.title == y.title && std::equal(x.rows.begin(), x.rows.end(), y.rows.begin(), y.rows.end(),
                                                [](const SidebarRow& r, const SidebarRow& s) { return looksTheSame(r, s); });
    });
}

}  // namespace

// Draws the lines its list view holds.
class SidebarListView : public platform::View {
public:
    // Weak because the rows view owns this list; a strong pointer back would keep both alive for
    // good.
    std::weak_ptr<SidebarRowsView> owner;
    void draw(QPainter& p, const platform::Rect& rect) override {
        auto rows = owner.lock();
        if (!rows) return;
        const double width = bounds().width();
        // The lines lie top to bottom: only those across the drawn part are painted.
        auto first = std::upper_bound(rows->lines_.begin(), rows->lines_.end(), rect.minY(),
                                      [](double y, const SidebarRowsView::Line& line) { return y < line.y + line.height; });
        // The search starts at the first line whose bottom lies below the top of the drawn part.
        // With lines at 0 to 40 and 40 to 80 and a part from 40 to 60, that is the second line,
        // and the loop stops at the first line starting at 60 or lower.
        for (auto it = first; it != rows->lines_.end() && it->y < rect.maxY(); ++it) {
            const auto& line = *it;
            // The dragged row's own place stays blank; the row is painted last, at the finger.
            if (rows->dragFrom_ && *rows->dragFrom_ == line.index) continue;
            SidebarCellState state;
            state.selected = rows->selected_ && *rows->selected_ == line.row;
            state.dropTarget = rows->dropTarget_ && *rows->dropTarget_ == line.row;
            state.editing = rows->editing_;
            state.separatorBelow = rows->showsSeparatorBelow(line.row);
            SidebarCellPainter::paint(p, line.row, QRectF(0, line.y, width, line.height), state);
        }
        // The dragged row follows the finger, over the others.
        if (rows->dragFrom_)
            for (const auto& line : rows->lines_)
                if (line.index == *rows->dragFrom_) {
                    SidebarCellState state;
                    state.editing = true;
                    // Centres the row on the finger: at dragY_ 100 a row 40 high starts at 80. The
                    // nearly opaque fill below keeps the rows underneath from showing through its
                    // text.
                    const double y = rows->dragY_ - line.height / 2;
                    p.fillRect(QRectF(0, y, width, line.height), QColor(242, 242, 247, 230));
                    SidebarCellPainter::paint(p, line.row, QRectF(0, y, width, line.height), state);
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

// The setup happens here and not in a constructor because shared_from_this() works only once a
// shared_ptr owns the view.
void SidebarRowsView::didCreate() {
    ScrollView::didCreate();
    alwaysBounceVertical = true;
    auto list = platform::View::make<SidebarListView>();
    list->owner = std::static_pointer_cast<SidebarRowsView>(shared_from_this());
    list_ = list;
    addSubview(list_);
    // The recognizers belong to the list, which this view owns, so their callbacks hold the view
    // weakly to avoid a cycle.
    std::weak_ptr<SidebarRowsView> weak = std::static_pointer_cast<SidebarRowsView>(shared_from_this());
    list_->addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& tap) {
        if (auto self = weak.lock()) self->tapped(tap.locationInView(self->list_.get()));
    }));

    // Dragging by a folder's handle; elsewhere the list scrolls.
    auto drag = platform::PanGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
        auto self = weak.lock();
        // dragFrom_ is set in shouldBegin below. If setEditing() clears it during a drag, the rest
        // of the gesture is ignored and no move is reported.
        if (!self || !self->dragFrom_) return;
        self->dragY_ = g.locationInView(self->list_.get()).y;
        if (g.state() == platform::GestureState::Began || g.state() == platform::GestureState::Changed) {
            self->list_->setNeedsDisplay();
            return;
        }
        // The index is copied and dragFrom_ cleared before didMoveFolder runs, so that rows set
        // from the callback are not painted as if one were still being dragged. As "to" starts
        // equal to "from", a cancelled gesture reports no move.
        const std::size_t from = *self->dragFrom_;
        self->dragFrom_.reset();
        std::size_t to = from;
        if (g.state() == platform::GestureState::Ended) {
            // The place is kept among the folders: above the first, it is the first.
            std::optional<std::size_t> first, last;
            for (const auto& line : self->lines_)
                if (line.row.isFolder()) {
                    if (!first) first = line.index;
                    last = line.index;
                }
            // With folder rows at indexes 6 to 9, letting go on row 4 counts as 6 and on row 12 as
            // 9.
            const Line* over = self->lineAt(self->dragY_);
            to = over ? over->index : *last;
            if (first && to < *first) to = *first;
            if (last && to > *last) to = *last;
        }
        self->list_->setNeedsDisplay();
        if (to != from && self->didMoveFolder) self->didMoveFolder(from, to);
    });
    // Decides whether the drag may begin and also picks the row up, so dragFrom_ and dragY_ are
    // ready before the gesture's first callback.
    drag->shouldBegin = [weak](platform::GestureRecognizer& g) {
        auto self = weak.lock();
        if (!self || !self->editing_) return false;
        const auto point = g.locationInView(self->list_.get());
        const Line* line = self->lineAt(point.y);
        if (!line || !line->row.isFolder()) return false;
        const QRectF cell(0, line->y, self->list_->bounds().width(), line->height);
        // The handle takes touches 8 points beyond each edge, so one 30 points wide answers over
        // 46.
        if (!SidebarCellPainter::reorderHandleRect(cell).adjusted(-8, -8, 8, 8).contains(QPointF(point.x, point.y)))
            return false;
        self->dragFrom_ = line->index;
        self->dragY_ = point.y;
        if (self->didPickUpFolder) self->didPickUpFolder(line->row);
        return true;
    };
    list_->addGestureRecognizer(drag);
    // Scrolling waits until the handle drag has declined the touch; otherwise the list could
    // scroll while a row is being dragged.
    if (panGestureRecognizer()) panGestureRecognizer()->requireGestureRecognizerToFail(drag);
}

// A point on the border of two lines belongs to the lower one. The pointer leads into lines_ and
// is valid only until relayout() clears them.
const SidebarRowsView::Line* SidebarRowsView::lineAt(double y) const {
    for (const auto& line : lines_)
        if (y >= line.y && y < line.y + line.height) return &line;
    return nullptr;
}

// The tests run from the most specific target to the whole row: header, switch, then the editing
// controls. Whatever none of them takes, such as a tap beside a switch, chooses the row.
void SidebarRowsView::tapped(platform::Point point) {
    const Line* line = lineAt(point.y);
    if (!line) return;
    const QRectF cell(0, line->y, list_->bounds().width(), line->height);
    const QPointF at(point.x, point.y);
    const SidebarRow& row = line->row;
    if (row.isHeader()) {
        if (row.expandable && didToggleSection) didToggleSection(row.title, !row.expanded);
        return;
    }
    if (row.type == SidebarItemType::Switch && SidebarCellPainter::switchRect(cell).adjusted(-6, -6, 6, 6).contains(at)) {
        if (didTurnSwitch) didTurnSwitch(row, !row.switchValue);
        return;
    }
    if (editing_ && row.isFolder() && row.url) {
        if (SidebarCellPainter::hiddenSwitchRect(cell).adjusted(-6, -6, 6, 6).contains(at)) {
            // Passes the row's present hidden flag as it is, unlike didTurnSwitch above, which
            // gets the value already flipped.
            if (didTurnVisibility) didTurnVisibility(*row.url, row.hidden);
            return;
        }
        // A tap on the handle is swallowed so that a drag that did not get going does not open the
        // folder.
        if (SidebarCellPainter::reorderHandleRect(cell).contains(at)) return;
    }
    if (didChoose) didChoose(row);
}

void SidebarRowsView::setSections(std::vector<SidebarSectionRows> sections) {
    // The screens around set the rows whenever they lay out or come into view; the
    // same rows are neither measured nor drawn again.
    if (!lines_.empty() && looksTheSame(sections, sections_)) return;
    sections_ = std::move(sections);
    relayout();
}

// Lays out and draws even when the rows are equal, for changes a SidebarRow does not carry, such
// as a folder's colour.
void SidebarRowsView::redrawRows() {
    relayout();
}

void SidebarRowsView::setSelectedRow(std::optional<SidebarRow> row) {
    if (row == selected_) return;
    selected_ = std::move(row);
    list_->setNeedsDisplay();
}

void SidebarRowsView::setEditing(bool editing) {
    if (editing_ == editing) return;
    editing_ = editing;
    // Drops a drag in progress without a move. A repaint is enough after that, because row heights
    // are worked out from the row alone and do not depend on editing.
    dragFrom_.reset();
    list_->setNeedsDisplay();
}

void SidebarRowsView::setDropTargetRow(std::optional<SidebarRow> row) {
    if (dropTarget_ == row) return;
    dropTarget_ = std::move(row);
    list_->setNeedsDisplay();
}

// The answer depends on the neighbours in the row's own section and on the selection, which is why
// each line keeps its section and its index there.
bool SidebarRowsView::showsSeparatorBelow(const SidebarRow& row) const {
    for (const auto& line : lines_)
        if (line.row == row)
            return SidebarSeparators::showsSeparatorBelow(sections_[line.section].rows, line.indexInSection, selected_);
    return false;
}

void SidebarRowsView::relayout() {
    lines_.clear();
    double y = 0;
    // The index runs on across sections while i starts again in each: sections of one and three
    // rows get 0, then 1, 2, 3. That is the numbering SidebarModel::reorderFolder() expects.
    std::size_t index = 0;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const auto& rows = sections_[s].rows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const double height = SidebarCellPainter::heightForRow(rows[i]);
            lines_.push_back({y, height, rows[i], s, i, index++});
            y += height;
        }
    }
    setContentSize({bounds().width(), y + 8});
    // Forced, because the rows have changed even if the area drawn so far still covers what is in
    // sight.
    placeDrawnArea(true);
}

void SidebarRowsView::layoutSubviews() {
    ScrollView::layoutSubviews();
    placeDrawnArea(false);
}

void SidebarRowsView::contentOffsetDidChange() { placeDrawnArea(false); }

platform::Rect SidebarRowsView::drawnArea() const { return list_->frame(); }

void SidebarRowsView::placeDrawnArea(bool always) {
    // list_ is null until didCreate() makes it, and the base class's didCreate() runs before that.
    if (!list_) return;
    const double width = bounds().width(), height = contentSize().height;
    // What shows of the content (past its ends, while the list bounces, nothing does).
    const double top = std::clamp(bounds().minY(), 0.0, height), bottom = std::clamp(bounds().maxY(), 0.0, height);
    const platform::Rect drawn = list_->frame();
    // For content 2000 high showing 600 to 1200, the list covers 360 to 1440, and scrolling costs
    // no new drawing until the view passes one of those ends. The last test catches content that
    // has become shorter than the area drawn.
    const bool covered = drawn.width() == width && drawn.minY() <= top && bottom <= drawn.maxY() && drawn.maxY() <= height;
    if (covered && !always) return;
    const double from = std::max(0.0, top - kDrawnMargin), to = std::min(height, bottom + kDrawnMargin);
    // The list's own coordinates stay the content's, whichever part it covers.
    // Placed at once, even inside an animation: the rows do not slide into their places.
    platform::ViewAnimation::performWithoutAnimation([&] {
        list_->setFrame({0, from, width, to - from});
        list_->setBounds({{0, from}, {width, to - from}});
    });
    list_->setNeedsDisplay();
}

// The frame is in content coordinates. A row that is not listed, for instance in a folded section,
// has none.
std::optional<platform::Rect> SidebarRowsView::frameOfRow(const SidebarRow& row) const {
    for (const auto& line : lines_)
        if (line.row == row) return platform::Rect(0, line.y, bounds().width(), line.height);
    return std::nullopt;
}

// Only the height counts: a point beside the rows still gives the row at that y.
std::optional<SidebarRow> SidebarRowsView::rowAtPoint(platform::Point point) const {
    const Line* line = lineAt(point.y);
    return line ? std::optional<SidebarRow>(line->row) : std::nullopt;
}

}  // namespace lumigra::library
