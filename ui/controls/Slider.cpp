/*
 * Draws and tracks a slider of whole-number values in three styles, and gives scrollable controls
 * a base that turns gestures into movement steps. A SliderLayout owns a knob and a track, which
 * point back to it weakly for the shared side offset. A touch is mapped into unrotated
 * coordinates, turned into a fraction of the knob's travel and then into a clamped value; drawing
 * goes the other way, from value to fraction to positions. Vertical sliders use the same
 * horizontal geometry under a rotation.
 */
#include "ui/controls/Slider.h"

#include "platform/graphics/NamedColors.h"
#include "platform/view/input/Touch.h"
#include "ui/views/ToolkitSupport.h"

#include <QPainter>
#include <cmath>

namespace lumigra {

using platform::AffineTransform;
using platform::Rect;
using platform::ViewColor;

namespace {
ViewColor named(const char* name, ViewColor fallback) {
    if (auto c = platform::namedColor(name)) return toViewColor(*c);
    return fallback;
}
}  // namespace

std::shared_ptr<SliderTrackColor> SliderTrackColor::trackColorWithNormalColor(ViewColor normal, ViewColor tracking) {
    return std::make_shared<SliderTrackColor>(SliderTrackColor{normal, tracking});
}

std::shared_ptr<SliderLayout> SliderLayout::layoutForStyle(const std::string& style) {
    auto layout = std::make_shared<SliderLayout>();
    if (style == "thin") {
        layout->style_ = "thin";
        layout->offset_ = 6;
    } else if (style == "colored") {
        layout->style_ = "colored";
    } else {
        // Unknown names end up here too, and style() then reports "regular".
        layout->style_ = "regular";
    }
    // The style has to be set by now, since knob and track pick their colours and sizes by it.
    layout->knobLayout = SliderKnob::knobForLayout(layout);
    layout->trackLayout = SliderTrack::trackForLayout(layout);
    return layout;
}

std::shared_ptr<SliderKnob> SliderKnob::knobForLayout(const std::shared_ptr<SliderLayout>& layout) {
    auto knob = std::make_shared<SliderKnob>();
    knob->layout = layout;
    if (layout->style() == "thin") {
        knob->color = named("slider.knob.thin", ViewColor::gray(0.2));
        knob->size = 16;
        knob->isFilled = false;
    } else if (layout->style() == "colored") {
        knob->color = named("control.accent", ViewColor::rgb(0, 122, 255));
        knob->size = 16;
    } else {
        knob->color = named("slider.knob.regular", ViewColor::gray(0.15));
        knob->size = 12;
    }
    return knob;
}

std::shared_ptr<SliderTrack> SliderTrack::trackForLayout(const std::shared_ptr<SliderLayout>& layout) {
    auto track = std::make_shared<SliderTrack>();
    track->layout = layout;
    if (layout->style() == "thin") {
        ViewColor c = named("slider.track.thin", ViewColor::gray(0.6));
        track->minimumColor = track->maximumColor = SliderTrackColor::trackColorWithNormalColor(c, c);
        track->leftSize = track->rightSize = 1;
    } else if (layout->style() == "colored") {
        ViewColor accent = named("control.accent", ViewColor::rgb(0, 122, 255));
        ViewColor rest = named("slider.track.colored", ViewColor::gray(0.85));
        track->minimumColor = SliderTrackColor::trackColorWithNormalColor(accent, accent);
        track->maximumColor = SliderTrackColor::trackColorWithNormalColor(rest, rest);
        track->leftSize = 6;
        track->rightSize = 3;
    } else {
        track->minimumColor = track->maximumColor = SliderTrackColor::trackColorWithNormalColor(
            named("slider.track.regular", ViewColor::gray(0.85)),
            named("slider.track.regular.tracking", ViewColor::gray(0.7)));
        track->leftSize = track->rightSize = 12;
    }
    return track;
}

// Returns an unclamped fraction of the knob's travel, not a slider value. The travel is that of
// the knob's centre: in the thin style (offset 6, knob 16) at width 228 it is 200 long, so from
// origin 0 location 14 gives 0, 114 gives 0.5 and 214 gives 1.
double SliderLayout::valueAtLocation(double location, const Rect& b) const {
    double knob = knobLayout->size;
    return (location - (b.origin.x + offset_ + knob / 2)) / (b.size.width - 2 * offset_ - knob);
}

void SliderLayout::drawRect(QPainter& painter, const Rect& rect, bool tracking, double fraction) const {
    // The track goes first because an unfilled knob erases the part of it inside its square.
    trackLayout->drawRect(painter, rect, tracking, fraction);
    knobLayout->drawRect(painter, rect, fraction);
}

void SliderTrack::drawRect(QPainter& painter, const Rect& r, bool tracking, double f) const {
    auto owner = layout.lock();
    double offset = owner ? owner->offset() : 0;
    double start = r.origin.x + offset, end = r.origin.x + r.size.width - offset;
    double m = std::max(leftSize, rightSize);
    // The colours meet under the knob. A thin track at width 228 splits at 114 for f = 0.5, the
    // knob's centre; in the regular style, where track and knob are both 12 thick, the split is at
    // the centre for every f.
    double split = start + f * (end - start - m) + m / 2;
    auto fill = [&](double from, double to, double size, const SliderTrackColor& color) {
        QRectF part(from, r.origin.y + r.size.height / 2 - size / 2, to - from, size);
        painter.setPen(Qt::NoPen);
        painter.setBrush((tracking ? color.trackingColor : color.normalColor).toQColor());
        painter.drawRoundedRect(part, size / 2, size / 2);
    };
    fill(start, split, leftSize, *minimumColor);
    fill(split, end, rightSize, *maximumColor);
}

void SliderKnob::drawRect(QPainter& painter, const Rect& r, double f) const {
    auto owner = layout.lock();
    double offset = owner ? owner->offset() : 0;
    // Mirrors SliderLayout::valueAtLocation; the two must change together, or the knob no longer
    // sits under the touch.
    QRectF square(r.origin.x + offset + f * (r.size.width - 2 * offset - size), r.origin.y + r.size.height / 2 - size / 2,
                  size, size);
    if (isFilled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color.toQColor());
        painter.drawEllipse(square);
        return;
    }
    // A ring: the track inside the knob's square is erased first.
    auto mode = painter.compositionMode();
    // Clear mode makes the pixels transparent, while a transparent fill in the normal mode would
    // leave the track visible. The old mode must be back before the ring is drawn, or the ring
    // would be erased too.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(square, Qt::transparent);
    painter.setCompositionMode(mode);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color.toQColor(), 1));
    painter.drawEllipse(square.adjusted(0.5, 0.5, -0.5, -0.5));
}

std::shared_ptr<Slider> Slider::create(bool vertical) { return platform::View::make<Slider>(vertical); }

Slider::Slider(bool vertical) : vertical_(vertical) {
    setDrawsContent(true);
    setDefaultValues();
}

void Slider::setDefaultValues() {
    // Keeps layout_ set from construction on, which style(), touch handling and drawing rely on.
    if (!layout_) layout_ = SliderLayout::layoutForStyle("regular");
}

std::string Slider::style() const { return layout_->style(); }
void Slider::setStyle(const std::string& style) { layout_ = SliderLayout::layoutForStyle(style); }

// Clamps without telling the control's targets; handleTouch does that for changes made by touch.
void Slider::setValue(long value) {
    value = std::max(value, minValue);
    value = std::min(value, maxValue);
    value_ = value;
    setNeedsDisplay();
}

AffineTransform Slider::orientationTransform() const {
    if (!vertical_) return {};
    Rect b = bounds();
    double cx = b.midX(), cy = b.midY();
    // Turns the horizontal layout by -90 degrees about the centre, putting the minimum at the
    // bottom and the maximum at the top.
    return AffineTransform::translation(-cx, -cy).concat(AffineTransform::rotation(-M_PI / 2)).concat(
        AffineTransform::translation(cx, cy));
}

// Vertical bounds of 20 by 200 at origin 0 become 200 by 20 at (-90, 90), around the same centre.
Rect Slider::unrotatedBounds() const { return orientationTransform().inverted().apply(bounds()); }

void Slider::handleTouch(const platform::Touch& touch) {
    platform::Point p = orientationTransform().inverted().apply(touch.locationInView(this));
    double fraction = layout_->valueAtLocation(p.x, unrotatedBounds());
    // Cuts towards zero: with a range of 0 to 10, a fraction of 0.59 gives 5, and 10 needs a
    // fraction of at least 1. Touches beyond the ends are brought back into range by setValue.
    double value = std::trunc(double(minValue) + fraction * double(maxValue - minValue));
    setValue(long(value));
    sendActionsForControlEvents(platform::ControlEventValueChanged);
}

bool Slider::beginTracking(const platform::Touch& touch, const platform::Event& event) {
    bool ok = Control::beginTracking(touch, event);
    if (ok) handleTouch(touch);
    return ok;
}

bool Slider::continueTracking(const platform::Touch& touch, const platform::Event& event) {
    bool ok = Control::continueTracking(touch, event);
    if (ok) handleTouch(touch);
    return ok;
}

void Slider::endTracking(const platform::Touch* touch, const platform::Event* event) {
    Control::endTracking(touch, event);
    // Without a touch the last value stays and no change is sent from here.
    if (touch) handleTouch(*touch);
}

void Slider::draw(QPainter& painter, const Rect&) {
    AffineTransform t = orientationTransform();
    // As the left factor, the rotation acts before the transform already on the painter, which is
    // thus kept.
    painter.setWorldTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty) * painter.worldTransform());
    // A slider without a range has no knob position: it is drawn at the start.
    double span = double(maxValue - minValue);
    double fraction = span == 0 ? 0 : double(value_ - minValue) / span;
    layout_->drawRect(painter, unrotatedBounds(), isTracking(), fraction);
}

void ScrollableControl::didCreate() {
    Control::didCreate();
    addScrollGestureRecognizer();
}

void ScrollableControl::addScrollGestureRecognizer() {
    auto pan = platform::PanGestureRecognizer::create();
    pan->allowedTouchTypes = {};
    pan->allowedScrollTypesMask = platform::ScrollTypeContinuous;
    // Weak because the control holds the recognizer that holds this block; a strong pointer would
    // keep the control alive.
    std::weak_ptr<ScrollableControl> weak = std::static_pointer_cast<ScrollableControl>(shared_from_this());
    pan->addTarget(shared_from_this(), "scroll:", [weak](platform::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->scroll(static_cast<platform::PanGestureRecognizer&>(r));
    });
    addGestureRecognizer(pan);
}

void ScrollableControl::scroll(platform::PanGestureRecognizer& recognizer) {
    scrolling_ = recognizer.state() == platform::GestureState::Began || recognizer.state() == platform::GestureState::Changed;
    scrollWheel(recognizer.translationInView(this));
    // Resetting makes each call pass only the movement since the last one: totals of 3 and then 8
    // reach scrollWheel as 3 and 5.
    recognizer.setTranslation({}, this);
}

// Subclasses must override this, as the base throws on the first scroll.
void ScrollableControl::scrollWheel(platform::Point) {
    throw methodNotImplementedException("ScrollableControl", "scrollWheel:");
}

}  // namespace lumigra
