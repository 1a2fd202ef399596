/*
 * Turns key presses and taps into edits on its own TextEditing and paints the result, laying the
 * text out afresh for each measurement or draw. Text changes come back through the onChange
 * callback set in the constructor, which redraws, sends the control event and then calls the hook.
 * Being first responder is what counts as editing, so typing, the selection highlight and the
 * caret depend on beginEditing having succeeded.
 */
#include "platform/view/text/TextField.h"

#include "platform/view/core/Window.h"
#include "platform/view/input/Touch.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace lumigra::platform {

namespace {
// One laid-out line of `text` in `font`.
struct OneLine {
    // A QTextLine refers to data inside its QTextLayout, so the two are kept together and the line
    // is usable only while this object lives.
    QTextLayout layout;
    QTextLine line;
    OneLine(const QString& text, const QFont& font) : layout(text, font) {
        layout.beginLayout();
        line = layout.createLine();
        // The width is far beyond that of a real field, so the text stays on the one line created
        // here instead of wrapping.
        if (line.isValid()) line.setLineWidth(1e6);
        layout.endLayout();
    }
};
}  // namespace

TextField::TextField() : font_(systemFont(17)) {
    setDrawsContent(true);
    editing_.onChange = [this] {
        setNeedsDisplay();
        sendActionsForControlEvents(ControlEventEditingChanged);
        if (editingChanged) editingChanged(*this);
    };
    editing_.onReturn = [this] {
        // With no shouldReturn hook set, Return counts as accepted.
        if (!shouldReturn || shouldReturn(*this)) sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    };
}

void TextField::setText(const std::string& text) {
    editing_.setText(QString::fromStdString(text));
    setNeedsDisplay();
}

QString TextField::shownText() const {
    auto range = editing_.selectedRange();
    QString text = editing_.text();
    if (!editing_.markedText().isEmpty()) text.insert(range.location, editing_.markedText());
    // One mask character stands for each UTF-16 unit, so positions in the masked string match the
    // real one. "abc" with "de" composed at position 1 becomes "adebc", or five mask characters.
    return secureTextEntry ? QString(text.size(), QChar(0x2022)) : text;
}

bool TextField::beginEditing() {
    if (isFirstResponder()) return true;
    auto w = window();
    // Looked up before the responder changes, since afterwards the window would name this field.
    // The shared pointer keeps the old field alive through its hook.
    auto previous = w ? std::dynamic_pointer_cast<TextField>(w->firstResponder()) : nullptr;
    if (!becomeFirstResponder()) return false;
    if (previous && previous.get() != this) {
        previous->setNeedsDisplay();
        if (previous->didEndEditing) previous->didEndEditing(*previous);
    }
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    if (didBeginEditing) didBeginEditing(*this);
    setNeedsDisplay();
    return true;
}

void TextField::endEditing() {
    if (!isFirstResponder()) return;
    resignFirstResponder();
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    if (didEndEditing) didEndEditing(*this);
    setNeedsDisplay();
}

bool TextField::pressesBegan(const std::vector<KeyPress>& presses) {
    bool handled = false;
    // handleKey comes before "|| handled", so the remaining presses are still applied once one of
    // them has been handled.
    if (isFirstResponder())
        for (auto& press : presses) handled = editing_.handleKey(press, false) || handled;
    if (handled) setNeedsDisplay();
    return handled || Control::pressesBegan(presses);
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    // Read before the base class sees the end of the touch, as that may reset its tracking state.
    const bool inside = isTouchInside();
    Control::touchesEnded(touches, event);
    if (!inside || touches.empty()) return;
    const bool wasEditing = isEditing();
    if (!beginEditing()) return;
    // The first tap keeps what the begin-editing hook selected; later taps place the caret.
    if (wasEditing) editing_.moveCaret(positionAtPoint((*touches.begin())->locationInView(this)), false);
    setNeedsDisplay();
}

int TextField::positionAtPoint(Point point) const {
    OneLine one(editing_.text(), font_);
    if (!one.line.isValid()) return 0;
    return one.line.xToCursor(point.x - textInset());
}

Rect TextField::caretRect() const {
    OneLine one(shownText(), font_);
    QFontMetricsF metrics(font_);
    // The caret goes after the composed text: caret 3 with 2 marked characters is drawn at
    // position 5.
    const double x = one.line.isValid() ? one.line.cursorToX(editing_.caret() + editing_.markedText().size()) : 0;
    const double height = metrics.height();
    return {textInset() + x, (bounds().size.height - height) / 2, 2, height};
}

Size TextField::intrinsicContentSize() const {
    QFontMetricsF metrics(font_);
    // A borderless field has no inset but still gets 4 above and below. A font height of 20.3
    // gives 21 + 8 = 29 without a border and 21 + 14 = 35 with one.
    return {NoIntrinsicMetric, std::ceil(metrics.height()) + 2 * std::max(textInset(), 4.0)};
}

void TextField::draw(QPainter& painter, const Rect& rect) {
    (void)rect;
    auto b = bounds();
    if (borderStyle == TextBorderStyle::RoundedRect || borderStyle == TextBorderStyle::Bezel) {
        painter.setPen(QPen(QColor(200, 200, 200), 1));
        painter.setBrush(Qt::white);
        // The half-unit offset keeps the one-unit stroke inside the bounds.
        painter.drawRoundedRect(QRectF(0.5, 0.5, b.size.width - 1, b.size.height - 1), 5, 5);
    } else if (borderStyle == TextBorderStyle::Line) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0.5, 0.5, b.size.width - 1, b.size.height - 1));
    }
    QFontMetricsF metrics(font_);
    const double top = (b.size.height - metrics.height()) / 2;
    painter.save();
    painter.setClipRect(QRectF(textInset(), 0, b.size.width - 2 * textInset(), b.size.height));
    const QString text = shownText();
    if (text.isEmpty() && !placeholder.empty()) {
        painter.setFont(font_);
        painter.setPen(QColor(160, 160, 160));
        // drawText places the baseline, hence the added ascent; the layout below is placed by its
        // top edge.
        painter.drawText(QPointF(textInset(), top + metrics.ascent()), QString::fromStdString(placeholder));
    } else {
        OneLine one(text, font_);
        QVector<QTextLayout::FormatRange> formats;
        auto range = editing_.selectedRange();
        if (isEditing() && range.length > 0) {
            QTextLayout::FormatRange selection;
            selection.start = range.location;
            selection.length = range.length;
            selection.format.setBackground(QColor(0, 122, 255, 70));
            formats.push_back(selection);
        }
        painter.setPen(textColor.toQColor());
        one.layout.draw(&painter, QPointF(textInset(), top), formats);
    }
    painter.restore();
    // Painted after the restore, so the text clip does not cut off a caret at the right edge.
    if (isEditing() && editing_.selectedRange().length == 0) {
        auto caret = caretRect();
        painter.fillRect(QRectF(caret.origin.x, caret.origin.y, caret.size.width, caret.size.height),
                         QColor(0, 122, 255));
    }
}

}  // namespace lumigra::platform
