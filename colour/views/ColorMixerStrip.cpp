/*
 * Maps a horizontal position to a value between two colours and shows it as a marker on their
 * gradient. Touches set the value outright through track, while a scroll shifts it from where it
 * is. Both store the value before sending the event, so a listener can read value() or color() at
 * once.
 */
#include "colour/views/ColorMixerStrip.h"

#include "colour/model/ColorMixing.h"
#include "platform/view/input/Touch.h"

#include <QLinearGradient>
#include <QPainter>

namespace lumigra {

using namespace platform;

std::shared_ptr<ColorMixerStrip> ColorMixerStrip::strip() { return View::make<ColorMixerStrip>(); }

void ColorMixerStrip::didCreate() {
    ScrollableControl::didCreate();
    setDrawsContent(true);
    setBackgroundColor(ViewColor::clear());
}

void ColorMixerStrip::setColor0(const Color& color) { color0_ = color; setNeedsDisplay(); }
void ColorMixerStrip::setColor1(const Color& color) { color1_ = color; setNeedsDisplay(); }
// draw and color() use value_ without checking it, so every change has to pass through mixerValue
// here.
void ColorMixerStrip::setValue(double value) { value_ = mixerValue(value); setNeedsDisplay(); }
// Mixed afresh on each call, so there is no stored result to update when a colour or the value
// changes.
Color ColorMixerStrip::color() const { return mixedColor(color0_, color1_, value_); }

void ColorMixerStrip::track(const Touch& touch) {
    setValue(mixerValueAtX(touch.locationInView(this).x, bounds().size.width));
    sendActionsForControlEvents(ControlEventValueChanged);
}

bool ColorMixerStrip::beginTracking(const Touch& touch, const Event& event) {
    ScrollableControl::beginTracking(touch, event);
    dragging_ = true;
    // Touching down already sets the value, so a tap without any movement is enough.
    track(touch);
    return true;
}

bool ColorMixerStrip::continueTracking(const Touch& touch, const Event& event) {
    ScrollableControl::continueTracking(touch, event);
    track(touch);
    return true;
}

void ColorMixerStrip::endTracking(const Touch* touch, const Event* event) {
    ScrollableControl::endTracking(touch, event);
    // Cleared before track, so the event for the final position reports the drag as finished.
    dragging_ = false;
    // Without a touch there is no position: the value stays and no event is sent from here.
    if (touch) track(*touch);
}

void ColorMixerStrip::cancelTracking(const Event* event) {
    ScrollableControl::cancelTracking(event);
    // A cancelled drag still ends: listeners waiting for its end are told.
    dragging_ = false;
    sendActionsForControlEvents(ControlEventValueChanged);
}

void ColorMixerStrip::scrollWheel(Point delta) {
    setValue(mixerValueScrolled(value_, delta.x, bounds().size.width));
    sendActionsForControlEvents(ControlEventValueChanged);
}

void ColorMixerStrip::draw(QPainter& painter, const Rect& rect) {
    (void)rect;
    const Rect b = bounds();
    QLinearGradient gradient(b.origin.x, 0, b.origin.x + b.size.width, 0);
    gradient.setColorAt(0, color0_.toQColor());
    gradient.setColorAt(1, color1_.toQColor());
    gradient.setSpread(QGradient::PadSpread);
    painter.fillRect(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height), gradient);
    // The marker is one point wide, so its range is the width less 1: at width 200, value 1 puts
    // it from 199 to 200, still inside.
    const double x = (b.size.width - 1) * value_;
    painter.fillRect(QRectF(b.origin.x + x, b.origin.y, 1, b.size.height), Qt::white);
}

}  // namespace lumigra
