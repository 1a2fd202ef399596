/*
 * Turns horizontal movement into a hue. Drags, scrolls and taps all go through setHue, which wraps
 * the value and asks for a redraw, and a value-changed event follows. A touch that ends without
 * having moved is a tap: animateTapAt sets the start and target, and stepAnimation reschedules
 * itself until the duration is reached. animationTimer_ is nonzero while a step is pending, and
 * beginTracking refuses touches during that time.
 */
#include "colour/views/ColorHuePicker.h"

#include "colour/model/ColorConversions.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/input/Touch.h"

#include <QPainter>

namespace lumigra {

using namespace platform;

std::shared_ptr<ColorHuePicker> ColorHuePicker::huePicker() { return View::make<ColorHuePicker>(); }

void ColorHuePicker::didCreate() {
    ScrollableControl::didCreate();
    setDrawsContent(true);
}

ColorHuePicker::~ColorHuePicker() {
    // The pending step holds just a weak pointer; cancelling also takes it off the shared clock.
    if (animationTimer_) FrameClock::shared().cancel(animationTimer_);
}

void ColorHuePicker::setHue(double hue) {
    hue_ = wrappedHue(hue);
    setNeedsDisplay();
}

void ColorHuePicker::translateBy(double dx) {
    // Subtracted because the colours follow the finger: at 900 points a turn, 90 points to the
    // right lower the hue by 0.1.
    setHue(hue_ - dx / kHuePointsPerTurn);
    sendActionsForControlEvents(ControlEventValueChanged);
}

bool ColorHuePicker::beginTracking(const Touch& touch, const Event& event) {
    // A touch during the tap animation is refused.
    if (isAnimating()) return false;
    ScrollableControl::beginTracking(touch, event);
    began_ = true;
    dragging_ = true;
    lastX_ = touch.locationInView(this).x;
    return true;
}

bool ColorHuePicker::continueTracking(const Touch& touch, const Event& event) {
    ScrollableControl::continueTracking(touch, event);
    const double x = touch.locationInView(this).x;
    // Any move event, even of zero distance, means the touch no longer counts as a tap.
    began_ = false;
    translateBy(x - lastX_);
    lastX_ = x;
    return true;
}

void ColorHuePicker::endTracking(const Touch* touch, const Event* event) {
    ScrollableControl::endTracking(touch, event);
    // Cleared before the last translateBy, so a listener to that event already sees the drag as
    // over.
    dragging_ = false;
    if (!touch) return;
    const double x = touch->locationInView(this).x;
    if (began_) {
        began_ = false;
        animateTapAt(x);
        return;
    }
    translateBy(x - lastX_);
}

void ColorHuePicker::cancelTracking(const Event* event) {
    ScrollableControl::cancelTracking(event);
    began_ = false;
    dragging_ = false;
    sendActionsForControlEvents(ControlEventValueChanged);
}

void ColorHuePicker::scrollWheel(Point delta) { translateBy(delta.x); }

void ColorHuePicker::animateTapAt(double x) {
    startHue_ = hue_;
    // Left unwrapped so the animation crosses the seam directly: from 0.95, a tap 90 points right
    // of centre aims at 1.05, and setHue turns that into 0.05.
    targetHue_ = hue_ + (x - bounds().size.width / 2) / kHuePointsPerTurn;
    elapsed_ = 0;
    stepAnimation();
}

void ColorHuePicker::stepAnimation() {
    bool last = false;
    // Fifteen additions of 1/60 may fall just short of 0.25; the tolerance avoids an extra step.
    if (elapsed_ > kTapAnimationDuration - 1e-9) {
        elapsed_ = kTapAnimationDuration;
        last = true;
    }
    const double eased = easeInOut(elapsed_ / kTapAnimationDuration);
    setHue(startHue_ * (1 - eased) + targetHue_ * eased);
    elapsed_ += kTapAnimationInterval;
    if (last) {
        // Zeroed before the event below, so the listener gets the final hue with isAnimating
        // already false.
        animationTimer_ = 0;
    } else {
        std::weak_ptr<ColorHuePicker> weak = std::static_pointer_cast<ColorHuePicker>(shared_from_this());
        animationTimer_ = FrameClock::shared().schedule(kTapAnimationInterval, [weak] {
            if (auto self = weak.lock()) self->stepAnimation();
        });
    }
    sendActionsForControlEvents(ControlEventValueChanged);
}

void ColorHuePicker::draw(QPainter& painter, const Rect& rect) {
    (void)rect;
    const Rect b = bounds();
    // Drawn one point column at a time, at the device's resolution.
    QImage strip(std::max(1, int(b.size.width)), 1, QImage::Format_RGB32);
    for (int c = 0; c < strip.width(); ++c)
        strip.setPixelColor(c, 0, Color::hsb(hueAtColumn(hue_, c, b.size.width), 1, 1).toQColor());
    // Hue does not vary with y, so a single row of pixels is stretched over the full height.
    painter.drawImage(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height), strip);
    painter.fillRect(QRectF(b.origin.x + b.size.width / 2 - 0.5, b.origin.y, 1, b.size.height), Qt::white);
}

}  // namespace lumigra
