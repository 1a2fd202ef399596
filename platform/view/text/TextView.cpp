/*
 * Edits wrapped text by mapping between character positions and places in a QTextLayout that is
 * rebuilt from the current text, font and width whenever one is needed. Touches and the up and
 * down keys use that layout to find a position and pass it to TextEditing, while other keys go to
 * TextEditing directly. Text changes return through textInputDidChange, which also serves the
 * input-method host. Two fields carry state between events: the position where a touch began and
 * the column that vertical moves aim for, both negative when unset.
 */
#include "platform/view/text/TextView.h"

#include "platform/view/controls/Label.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/Touch.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace lumigra::platform {

namespace {
// These two keys are handled here because moving by a line depends on where the text wraps, which
// TextEditing does not know.
constexpr std::uint32_t kUp = 0x52, kDown = 0x51;
const QColor kSelectionColour(0, 122, 255, 70);
const QColor kCaretColour(0, 122, 255);
}  // namespace

TextView::TextView() : font_(systemFont(17)) {
    setDrawsContent(true);
    editing_.onChange = [this] { textInputDidChange(); };
}

void TextView::setText(const std::string& text) {
    editing_.setText(QString::fromStdString(text));
    setNeedsDisplay();
}

void TextView::setFont(const QFont& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextView::setSelectedRange(TextRange range) {
    editing_.setSelectedRange(range);
    preferredCaretX_ = -1;
    setNeedsDisplay();
}

void TextView::textInputDidChange() {
    // The remembered column belonged to the old text, so the next vertical move has to measure it
    // again.
    preferredCaretX_ = -1;
    setNeedsDisplay();
    if (didChange) didChange(*this);
}

std::unique_ptr<QTextLayout> TextView::layout(double width) const {
    // QTextLayout breaks lines only at line separators; one for one keeps positions.
    QString text = editing_.text();
    text.replace(QChar('\n'), QChar::LineSeparator);
    const auto& marked = editing_.markedText();
    auto result = std::make_unique<QTextLayout>(text, font_);
    if (!marked.isEmpty()) {
        // The composition sits at the caret, underlined, until the input method commits.
        QTextLayout::FormatRange preedit;
        // Format positions count the preedit as part of the laid-out string, so its underline
        // starts at the caret and covers the marked length.
        preedit.start = editing_.caret();
        preedit.length = int(marked.size());
        preedit.format.setFontUnderline(true);
        result->setPreeditArea(editing_.caret(), marked);
        result->setFormats({preedit});
    }
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    result->setTextOption(option);
    // Kept at 1 or more, so a view narrower than its insets still gets a positive line width.
    const double lineWidth = std::max(1.0, width - textContainerInset.left - textContainerInset.right);
    QFontMetricsF metrics(font_);
    double y = 0;
    result->beginLayout();
    // createLine returns an invalid line once the text is used up, which ends the loop. Each line
    // must get its width before its height is read, because the width decides what fits on it.
    for (auto line = result->createLine(); line.isValid(); line = result->createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        // A line takes up at least the height of the view's own font, even if its own height is
        // smaller.
        y += std::max(line.height(), metrics.height());
    }
    result->endLayout();
    return result;
}

std::unique_ptr<QTextLayout> TextView::layout() const { return layout(bounds().size.width); }

// Empty text still counts as one line.
int TextView::numberOfLines() const { return std::max(1, layout()->lineCount()); }

double TextView::contentHeight() const { return sizeThatFits(bounds().size).height; }

Size TextView::sizeThatFits(Size size) const {
    auto text = layout(size.width);
    QFontMetricsF metrics(font_);
    // A layout without lines is measured as one line of the font, so an empty view keeps room for
    // its caret.
    double height = text->lineCount() ? text->boundingRect().height() : metrics.height();
    return {size.width, std::ceil(height) + textContainerInset.top + textContainerInset.bottom};
}

int TextView::positionAtPoint(Point point) const {
    auto text = layout();
    const double x = point.x - textContainerInset.left, y = point.y - textContainerInset.top;
    if (text->lineCount() == 0) return 0;
    QTextLine line = text->lineAt(0);
    for (int i = 0; i < text->lineCount(); ++i) {
        line = text->lineAt(i);
        // Stops at the first line whose bottom lies below the point. A point above the text
        // therefore picks the first line, and one below it leaves the last line selected.
        if (y < line.y() + line.height()) break;
    }
    int position = line.xToCursor(x);
    // A wrapped line's last position is the start of the next line: stay on this one.
    const int end = line.textStart() + line.textLength();
    // If "hello world" wraps after the space, the first line covers positions 0 to 6, and a tap
    // past its end gives 6, where "world" starts. The character at 5 is a space, so the result
    // becomes 5 and the caret stays on the tapped line. The last line is exempt, as nothing
    // follows it.
    if (position == end && line.lineNumber() + 1 < text->lineCount() && end > line.textStart()) {
        const QChar last = editing_.text().at(end - 1);
        if (last.isSpace()) position = end - 1;
    }
    return std::clamp(position, 0, int(editing_.text().size()));
}

Rect TextView::caretRect() const {
    auto text = layout();
    QFontMetricsF metrics(font_);
    const int position = editing_.caret() + int(editing_.markedText().size());
    if (text->lineCount() == 0) return {textContainerInset.left, textContainerInset.top, 2, metrics.height()};
    QTextLine line = text->lineForTextPosition(position);
    // When no line holds the position, the last line is used.
    if (!line.isValid()) line = text->lineAt(text->lineCount() - 1);
    const double x = line.cursorToX(position);
    return {textContainerInset.left + x, textContainerInset.top + line.y(), 2, line.height()};
}

Rect TextView::caretRectInWindow() const { return convertRectTo(caretRect(), nullptr); }

void TextView::moveVertically(int lines, bool extend) {
    auto text = layout();
    if (text->lineCount() == 0) return;
    const int caret = editing_.caret();
    QTextLine line = text->lineForTextPosition(caret);
    if (!line.isValid()) line = text->lineAt(text->lineCount() - 1);
    if (preferredCaretX_ < 0) preferredCaretX_ = line.cursorToX(caret);
    const double keep = preferredCaretX_;
    const int target = line.lineNumber() + lines;
    int position;
    // Going up from the first line jumps to the start of the text, and going down from the last
    // line jumps to its end.
    if (target < 0) position = 0;
    else if (target >= text->lineCount()) position = int(editing_.text().size());
    else position = text->lineAt(target).xToCursor(keep);
    editing_.moveCaret(position, extend);
    // Written back from the local copy, so a reset of the field during the move cannot lose the
    // column.
    preferredCaretX_ = keep;
    setNeedsDisplay();
}

bool TextView::beginEditing() {
    // Already editing counts as success, but the hook is not called a second time.
    if (isFirstResponder()) return true;
    if (!becomeFirstResponder()) return false;
    if (didBeginEditing) didBeginEditing(*this);
    setNeedsDisplay();
    return true;
}

void TextView::endEditing() {
    if (!isFirstResponder()) return;
    resignFirstResponder();
    if (didEndEditing) didEndEditing(*this);
    setNeedsDisplay();
}

bool TextView::pressesBegan(const std::vector<KeyPress>& presses) {
    if (!isFirstResponder()) return View::pressesBegan(presses);
    bool handled = false;
    for (auto& press : presses) {
        // Other phases of a press are skipped, so one key press edits once.
        if (press.phase != KeyPress::Phase::Began) continue;
        const bool shift = press.modifierFlags & KeyModifierShift;
        if (press.keyCode == kUp || press.keyCode == kDown) {
            moveVertically(press.keyCode == kUp ? -1 : 1, shift);
            handled = true;
            continue;
        }
        if (editing_.handleKey(press, true)) {
            handled = true;
            preferredCaretX_ = -1;  // any other move forgets the column up and down keep
        }
    }
    if (handled) setNeedsDisplay();
    return handled || View::pressesBegan(presses);
}

void TextView::touchesBegan(const TouchSet& touches, const Event& event) {
    View::touchesBegan(touches, event);
    if (touches.empty() || !editable) return;
    // Stays unset when the view is not editable, which makes the move and end handlers ignore the
    // touch.
    dragAnchor_ = positionAtPoint((*touches.begin())->locationInView(this));
}

void TextView::touchesMoved(const TouchSet& touches, const Event& event) {
    View::touchesMoved(touches, event);
    if (touches.empty() || dragAnchor_ < 0 || !isEditing()) return;
    const int position = positionAtPoint((*touches.begin())->locationInView(this));
    // The selection is rebuilt from the touch's start on every move. Starting at 4, a drag to 9
    // selects 4 to 9, and dragging on to 2 selects 2 to 4 with the caret at 2.
    editing_.moveCaret(dragAnchor_, false);
    editing_.moveCaret(position, true);
    preferredCaretX_ = -1;
    setNeedsDisplay();
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    View::touchesEnded(touches, event);
    if (touches.empty() || dragAnchor_ < 0) return;
    // Must be read before beginEditing, which would make it true for the touch that starts
    // editing.
    const bool wasEditing = isEditing();
    const int position = positionAtPoint((*touches.begin())->locationInView(this));
    if (!beginEditing()) return;
    // A drag from the first touch selects; a tap places the caret.
    if (position == dragAnchor_ || !wasEditing) editing_.moveCaret(position, false);
    dragAnchor_ = -1;
    preferredCaretX_ = -1;
    setNeedsDisplay();
}

void TextView::draw(QPainter& painter, const Rect& rect) {
    (void)rect;
    auto text = layout();
    // Starts from the layout's own formats, so the underline of composed text is kept when a
    // selection is added.
    QVector<QTextLayout::FormatRange> formats = text->formats();
    auto range = editing_.selectedRange();
    if (isEditing() && range.length > 0) {
        QTextLayout::FormatRange selection;
        selection.start = range.location;
        selection.length = range.length;
        selection.format.setBackground(kSelectionColour);
        formats.push_back(selection);
    }
    painter.save();
    painter.setPen(textColor.toQColor());
    text->draw(&painter, QPointF(textContainerInset.left, textContainerInset.top), formats);
    painter.restore();
    if (isEditing() && range.length == 0) {
        auto caret = caretRect();
        painter.fillRect(QRectF(caret.origin.x, caret.origin.y, caret.size.width, caret.size.height), kCaretColour);
    }
}

}  // namespace lumigra::platform
