/*
 * Chooses saturation along x and brightness along y for a hue given from outside. Touches and
 * scrolls change the two values and send the value-changed event; draw paints the field with a
 * marker on top. The field depends on hue and size alone, so it is kept in field_ and reused while
 * just the marker moves. setHue empties it when the hue changes, and draw rebuilds it when it is
 * empty or the wrong size.
 */
#include "colour/views/ColorSaturationBrightnessPicker.h"

#include "colour/model/ColorConversions.h"
#include "platform/graphics/Color.h"
#include "platform/view/input/Touch.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumigra {

using namespace platform;

std::shared_ptr<ColorSaturationBrightnessPicker> ColorSaturationBrightnessPicker::picker() {
    return View::make<ColorSaturationBrightnessPicker>();
}

void ColorSaturationBrightnessPicker::didCreate() {
    ScrollableControl::didCreate();
    setDrawsContent(true);
}

// The hue is stored as given and wrapped where a colour is made from it. No event is sent, so a
// listener may call this without setting off another change.
void ColorSaturationBrightnessPicker::setHue(double hue) {
    // Every move of a drag sets the hue again: the picture is kept while it is the same.
    if (hue != hue_) field_ = QImage();
    hue_ = hue;
    setNeedsDisplay();
}

// Saturation runs from 0 at the left to 1 at the right, brightness from 1 at the top to 0 at the
// bottom. Sizes below 1 are raised to 1, since a QImage without width or height is null and has no
// rows to write.
QImage ColorSaturationBrightnessPicker::fieldImage(double hue, int width, int height) {
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    // The full colour of the hue; every pixel is brightness x (grey-to-colour mix), the
    // HSB colour of that saturation and brightness.
    const Color full = Color::hsb(wrappedHue(hue), 1, 1);
    const double fr = full.red(), fg = full.green(), fb = full.blue();
    const int w = image.width(), h = image.height();
    const auto columns = static_cast<std::size_t>(w);
    // Each column's mix in 0-255; a row scales them by its brightness (values are never
    // negative, so adding a half rounds them).
    std::vector<float> mixR(columns), mixG(columns), mixB(columns);
    for (int x = 0; x < w; ++x) {
        // A single column would divide by zero, so it counts as saturation 0.
        const double s = w > 1 ? double(x) / (w - 1) : 0.0;
        // For pure red at saturation 0.5 the red mix is 255 and the green mix 127.5; a row of
        // brightness 0.5 turns them into 128 and 64.
        mixR[std::size_t(x)] = float((1 - s + s * fr) * 255);
        mixG[std::size_t(x)] = float((1 - s + s * fg) * 255);
        mixB[std::size_t(x)] = float((1 - s + s * fb) * 255);
    }
    for (int y = 0; y < h; ++y) {
        const float b = h > 1 ? float(1 - double(y) / (h - 1)) : 1.0f;
        // Format_RGB32 stores each pixel as one QRgb, so a row can be written directly.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const auto i = std::size_t(x);
            row[x] = qRgb(int(mixR[i] * b + 0.5f), int(mixG[i] * b + 0.5f), int(mixB[i] * b + 0.5f));
        }
    }
    return image;
}

void ColorSaturationBrightnessPicker::track(const Touch& touch) {
    const Point p = touch.locationInView(this);
    const auto chosen = saturationBrightnessAt(p.x, p.y, bounds().size.width, bounds().size.height);
    // Both values are stored before the event, so a listener never sees a new saturation with an
    // old brightness.
    saturation_ = chosen.saturation;
    lightness_ = chosen.brightness;
    sendActionsForControlEvents(ControlEventValueChanged);
    setNeedsDisplay();
}

bool ColorSaturationBrightnessPicker::beginTracking(const Touch& touch, const Event& event) {
    ScrollableControl::beginTracking(touch, event);
    dragging_ = true;
    track(touch);
    return true;
}

bool ColorSaturationBrightnessPicker::continueTracking(const Touch& touch, const Event& event) {
    ScrollableControl::continueTracking(touch, event);
    track(touch);
    return true;
}

void ColorSaturationBrightnessPicker::endTracking(const Touch* touch, const Event* event) {
    ScrollableControl::endTracking(touch, event);
    // Cleared before the last track, so its event already counts as the end of the drag.
    dragging_ = false;
    if (touch) track(*touch);
}

void ColorSaturationBrightnessPicker::cancelTracking(const Event* event) {
    ScrollableControl::cancelTracking(event);
    dragging_ = false;
    // The values stay where the drag left them; the event lets listeners notice that it is over.
    sendActionsForControlEvents(ControlEventValueChanged);
}

void ColorSaturationBrightnessPicker::scrollWheel(Point delta) {
    const Size size = bounds().size;
    // The size checks avoid dividing by zero in a view that has no extent yet.
    if (size.width > 0) saturation_ = std::clamp(saturation_ + delta.x / size.width, 0.0, 1.0);
    // y grows downwards and brightness upwards, hence the minus: a delta of 50 in a height of 200
    // lowers it by 0.25.
    if (size.height > 0) lightness_ = std::clamp(lightness_ - delta.y / size.height, 0.0, 1.0);
    sendActionsForControlEvents(ControlEventValueChanged);
    setNeedsDisplay();
}

void ColorSaturationBrightnessPicker::draw(QPainter& painter, const Rect& rect) {
    (void)rect;
    const Rect b = bounds();
    const int w = int(std::ceil(b.size.width)), h = int(std::ceil(b.size.height));
    // The same minimum of 1 as in fieldImage; without it, a view of zero size would never match
    // its image and would rebuild it on each draw.
    if (field_.isNull() || field_.width() != std::max(1, w) || field_.height() != std::max(1, h))
        field_ = fieldImage(hue_, w, h);
    painter.drawImage(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height), field_);
    painter.setRenderHint(QPainter::Antialiasing);
    // Places the marker by the field's own layout: saturation 1 and brightness 1 put its centre on
    // the top right corner.
    const QPointF centre(b.origin.x + saturation_ * b.size.width, b.origin.y + (1 - lightness_) * b.size.height);
    painter.setBrush(Color::hsb(wrappedHue(hue_), saturation_, lightness_).toQColor());
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(centre, kMarkerDiameter / 2, kMarkerDiameter / 2);
}

}  // namespace lumigra
