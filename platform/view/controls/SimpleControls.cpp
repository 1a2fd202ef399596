/*
 * Draws a switch, slider, progress bar, page dots and segments with QPainter and handles their
 * touches. The setters store a valid value and ask for a redraw without sending an event; the
 * touch handlers change the value first and then send the value-changed event, so actions read the
 * new state. Drawing and hit testing use the same geometry, so a spacing or thumb size changed in
 * one has to change in the other.
 */
#include "platform/view/controls/SimpleControls.h"

#include "platform/view/controls/Label.h"
#include "platform/view/input/Touch.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace lumigra::platform {

// --- Switch ---

void Switch::setOn(bool on, bool animated) {
    (void)animated;
    if (on_ == on) return;
    on_ = on;
    setNeedsDisplay();
}

// The inside flag is taken before the base class ends the touch, so the flip depends on where the
// touch was and not on tracking state left afterwards. The enabled check comes after, so a switch
// disabled during that call does not flip.
void Switch::touchesEnded(const TouchSet& touches, const Event& event) {
    bool inside = isTouchInside();
    Control::touchesEnded(touches, event);
    if (inside && isEnabled()) {
        setOn(!on_, true);
        sendActionsForControlEvents(ControlEventValueChanged);
    }
}

void Switch::draw(QPainter& painter, const Rect& r) {
    QRectF track(r.origin.x, r.origin.y, std::min(r.size.width, 51.0), std::min(r.size.height, 31.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush((on_ ? onTintColor : ViewColor::gray(0.88)).toQColor());
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    double d = track.height() - 4;
    // In a 51 by 31 track the knob is 27 wide with a margin of 2: its left edge is at 2 when off
    // and at 51 - 2 - 27 = 22 when on.
    double x = on_ ? track.right() - 2 - d : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

// --- Slider ---

void Slider::setValue(double value, bool) {
    // Ordering the two limits lets a slider run backwards, say from 10 to 0; std::clamp needs the
    // lower one first.
    value_ = std::clamp(value, std::min(minimumValue, maximumValue), std::max(minimumValue, maximumValue));
    setNeedsDisplay();
}

// A null image removes the entry, so that state falls back to the normal image, and without one
// draw() paints a plain circle.
void Slider::setThumbImage(const ViewImage& image, unsigned state) {
    if (image.isNull()) thumbs_.erase(state);
    else thumbs_[state] = image;
    setNeedsDisplay();
}

ViewImage Slider::thumbImageForState(unsigned state) const {
    if (auto it = thumbs_.find(state); it != thumbs_.end()) return it->second;
    if (auto it = thumbs_.find(ControlStateNormal); it != thumbs_.end()) return it->second;
    return {};
}

// The thumb's centre travels from 14 points inside one end to 14 inside the other. In a width of
// 228, a touch at 114 gives (114 - 14) / 200 = 0.5, so a range of 0 to 10 yields 5. The divisor is
// at least 1 for sliders narrower than the thumb.
void Slider::track(const Touch& touch) {
    Rect b = bounds();
    double thumb = 28;
    double f = (touch.locationInView(this).x - b.minX() - thumb / 2) / std::max(1.0, b.size.width - thumb);
    double before = value_;
    setValue(minimumValue + std::clamp(f, 0.0, 1.0) * (maximumValue - minimumValue));
    // Compared after clamping, so dragging on beyond an end sends no further events.
    if (continuous && value_ != before) sendActionsForControlEvents(ControlEventValueChanged);
}

bool Slider::beginTracking(const Touch& touch, const Event&) {
    track(touch);
    return true;
}
bool Slider::continueTracking(const Touch& touch, const Event&) {
    track(touch);
    return true;
}
void Slider::endTracking(const Touch* touch, const Event*) {
    if (touch) track(*touch);
    // A slider that is not continuous stays silent during the drag and reports once here, even
    // when there is no final touch.
    if (!continuous) sendActionsForControlEvents(ControlEventValueChanged);
}

void Slider::draw(QPainter& painter, const Rect& r) {
    double span = maximumValue - minimumValue;
    double f = span == 0 ? 0 : (value_ - minimumValue) / span;
    double thumb = 28;
    // The inverse of track(): the fraction 0.5 in a width of 228 puts the thumb back at 114.
    double x = r.minX() + thumb / 2 + f * (r.size.width - thumb);
    double y = r.midY();
    painter.setPen(Qt::NoPen);
    painter.setBrush(tintColor().toQColor());
    painter.drawRoundedRect(QRectF(r.minX() + 2, y - 2, x - r.minX() - 2, 4), 2, 2);
    painter.setBrush(ViewColor::gray(0.85).toQColor());
    painter.drawRoundedRect(QRectF(x, y - 2, r.maxX() - 2 - x, 4), 2, 2);
    ViewImage image = currentThumbImage();
    if (!image.isNull()) {
        Size s = image.size();
        painter.drawImage(QRectF(x - s.width / 2, y - s.height / 2, s.width, s.height), image.pixels);
    } else {
        painter.setBrush(Qt::white);
        painter.setPen(QPen(ViewColor::gray(0.7).toQColor(), 0.5));
        painter.drawEllipse(QPointF(x, y), thumb / 2, thumb / 2);
    }
}

// --- ProgressView ---

void ProgressView::setProgress(double progress, bool) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::draw(QPainter& painter, const Rect& r) {
    double radius = style == ProgressViewStyle::Bar ? 0 : r.size.height / 2;
    painter.setPen(Qt::NoPen);
    if (style != ProgressViewStyle::Bar || !trackTintColor.isClear()) {
        painter.setBrush(trackTintColor.toQColor());
        painter.drawRoundedRect(QRectF(r.minX(), r.minY(), r.size.width, r.size.height), radius, radius);
    }
    painter.setBrush(progressTintColor.toQColor());
    painter.drawRoundedRect(QRectF(r.minX(), r.minY(), r.size.width * progress_, r.size.height), radius, radius);
}

// --- PageControl ---

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(0, pages);
    // Going from 5 pages to 3 moves current page 4 to 2. With no pages the inner max keeps the
    // upper limit at 0 rather than -1.
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::endTracking(const Touch* touch, const Event*) {
    if (!touch || pages_ == 0 || !isTouchInside()) return;
    // A tap left of the current dot goes back a page, right of it forward.
    double dotX = bounds().midX() + (current_ - (pages_ - 1) / 2.0) * 16;
    int next = current_ + (touch->locationInView(this).x < dotX ? -1 : 1);
    next = std::clamp(next, 0, pages_ - 1);
    // At the first or last page the clamp gives back the current one, and no event is sent.
    if (next == current_) return;
    current_ = next;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged);
}

void PageControl::draw(QPainter& painter, const Rect& r) {
    if (pages_ == 0 || (hidesForSinglePage && pages_ == 1)) return;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < pages_; ++i) {
        painter.setBrush((i == current_ ? currentPageIndicatorTintColor : pageIndicatorTintColor).toQColor());
        painter.drawEllipse(QPointF(r.midX() + (i - (pages_ - 1) / 2.0) * 16, r.midY()), 3.5, 3.5);
    }
}

// --- SegmentedControl ---

void SegmentedControl::setSegments(std::vector<std::string> titles) {
    titles_ = std::move(titles);
    // A selection that still exists by index survives new titles; otherwise nothing is selected.
    if (selected_ >= int(titles_.size())) selected_ = noSegment;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    selected_ = index >= 0 && index < int(titles_.size()) ? index : noSegment;
    setNeedsDisplay();
}

// Segments share the width of the widest title plus 24 points of padding: a widest title of 50 and
// three segments give 74 * 3 = 222. The font has to match the one in draw(). An empty control
// still counts as one segment.
Size SegmentedControl::intrinsicContentSize() const {
    QFontMetricsF m(systemFont(13));
    double widest = 0;
    for (auto& t : titles_) widest = std::max(widest, m.horizontalAdvance(QString::fromStdString(t)));
    return {(widest + 24) * double(std::max<size_t>(1, titles_.size())), 32};
}

void SegmentedControl::endTracking(const Touch* touch, const Event*) {
    if (!touch || titles_.empty() || !isTouchInside()) return;
    double w = bounds().size.width / double(titles_.size());
    // With three segments across 300 points, x = 250 gives index 2. A touch on or past the right
    // edge would give 3 or more, hence the clamp. The check for empty titles above also prevents
    // dividing by zero.
    int index = std::clamp(int((touch->locationInView(this).x - bounds().minX()) / w), 0, int(titles_.size()) - 1);
    if (index == selected_) return;
    selected_ = index;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged);
}

void SegmentedControl::draw(QPainter& painter, const Rect& r) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewColor::gray(0.93).toQColor());
    painter.drawRoundedRect(QRectF(r.minX(), r.minY(), r.size.width, r.size.height), 8, 8);
    if (titles_.empty()) return;
    double w = r.size.width / double(titles_.size());
    painter.setFont(systemFont(13));
    for (size_t i = 0; i < titles_.size(); ++i) {
        QRectF cell(r.minX() + w * double(i), r.minY(), w, r.size.height);
        if (int(i) == selected_) {
            // The previous pass left a black pen for its title, which would outline this cell.
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(cell.adjusted(2, 2, -2, -2), 7, 7);
        }
        painter.setPen(Qt::black);
        painter.drawText(cell, Qt::AlignCenter, QString::fromStdString(titles_[i]));
    }
}

}  // namespace lumigra::platform
