/*
 * Paints a tool row by hand and keeps its sample image up to date. Changes of state, highlight or
 * sample store the new value and ask for a redraw; draw then derives the whole look from those
 * fields. The sample can come at once from the sketch maker's cache or later through a callback,
 * and both paths end in setSample.
 */
#include "tools/panel/ToolPanelButton.h"

#include "platform/graphics/Font.h"
#include "tools/sketch/ToolSketchMaker.h"

#include <QPainter>
#include <QPainterPath>

namespace lumigra {

namespace {
// In points. The request doubles both, so the sample asked for is 240 by 88 pixels and is scaled
// back into this box when drawn.
constexpr double kSampleWidth = 120, kSampleHeight = 44;
}

std::shared_ptr<ToolPanelButton> ToolPanelButton::create(const std::shared_ptr<BasicTool>& tool) {
    auto button = platform::View::make<ToolPanelButton>();
    button->tool_ = tool;
    button->setDrawsContent(true);
    return button;
}

void ToolPanelButton::setButtonState(int state) {
    state_ = state;
    setNeedsDisplay();
}

// The base class goes first, so that the redraw finds the new value in isHighlighted().
void ToolPanelButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    setNeedsDisplay();
}

void ToolPanelButton::setSample(QImage sample) {
    sample_ = std::move(sample);
    setNeedsDisplay();
}

void ToolPanelButton::requestSample() {
    // Samples are drawn at twice the points, for sharp strokes on any screen.
    auto request = ToolSketchMaker::requestFor(tool_, int(kSampleWidth * 2), int(kSampleHeight * 2));
    if (auto image = ToolSketchMaker::shared().cached(request)) {
        setSample(*image);
        return;
    }
    // The row may be gone by the time the sample is made. A weak reference lets it go, and the
    // late image is then dropped.
    std::weak_ptr<ToolPanelButton> weak = self<ToolPanelButton>();
    ToolSketchMaker::shared().sample(request, [weak](const QImage& image) {
        if (auto button = weak.lock()) button->setSample(image);
    });
}

void ToolPanelButton::draw(QPainter& painter, const platform::Rect&) {
    const platform::Rect b = bounds();
    // A highlighted row loses the look when the touch is no longer inside it, unless its state
    // selects it anyway.
    const bool selected = state_ != 0 || (isHighlighted() && isTouchInside());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF row(b.origin.x + 8, b.origin.y + 3, b.size.width - 16, b.size.height - 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected ? QColor(226, 238, 255) : QColor(255, 255, 255));
    painter.drawRoundedRect(row, 10, 10);
    if (selected) {
        QPen edge(QColor(0, 122, 255));
        edge.setWidthF(1.5);
        painter.setPen(edge);
        painter.setBrush(Qt::NoBrush);
        // The inset is half the 1.5 pen width, which keeps the edge within the filled shape.
        painter.drawRoundedRect(row.adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
    }
    // The sample on the left, then the name and the tip.
    const QRectF sampleBox(row.left() + 6, row.center().y() - kSampleHeight / 2, kSampleWidth, kSampleHeight);
    if (!sample_.isNull()) {
        painter.drawImage(sampleBox, sample_);
    } else {
        QPen placeholder(QColor(0, 0, 0, 30));
        placeholder.setWidthF(3);
        placeholder.setCapStyle(Qt::RoundCap);
        painter.setPen(placeholder);
        QPainterPath wave;
        wave.moveTo(sampleBox.left() + 10, sampleBox.center().y());
        wave.cubicTo(sampleBox.left() + 40, sampleBox.top() + 4, sampleBox.right() - 50, sampleBox.bottom() - 4,
                     sampleBox.right() - 15, sampleBox.center().y());
        painter.drawPath(wave);
    }
    const double textLeft = sampleBox.right() + 10;
    // In a row 300 wide the card part ends at 292 and the text starts at 14 + 120 + 10 = 144,
    // leaving the name 140.
    const QRectF titleBox(textLeft, row.top() + 5, row.right() - textLeft - 8, 19);
    painter.setPen(QColor(25, 25, 30));
    painter.setFont(platform::Font::systemFont(14, platform::FontWeight::semibold).qfont());
    // A tool without a title is named by its path; a row without a tool stays blank.
    const std::string title = tool_ && !tool_->title().empty() ? tool_->title() : (tool_ ? tool_->path() : "");
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(title));
    painter.setPen(QColor(95, 95, 105));
    painter.setFont(platform::Font::systemFont(10.5).qfont());
    // The tip gets what is left under the name: with a 65 high row, 62 - 27 - 1 = 34 points for
    // the wrapped lines.
    const QRectF tipBox(textLeft, titleBox.bottom(), titleBox.width(), row.bottom() - titleBox.bottom() - 1);
    painter.drawText(tipBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromStdString(tool_ ? tool_->tip() : ""));
    painter.restore();
}

}  // namespace lumigra
