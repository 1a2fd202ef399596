// Touches, keys, scrolling and hovering as queued engine input. Positions become
// drawable pixels, times microseconds; pencil samples carry their calibrated force and
// angles. The engine's state machine decides what the input means.

#include "canvas/view/CanvasView.h"

#include "engine/input/EngineInputEvents.h"
#include "platform/view/input/PanGestureRecognizer.h"
#include "platform/view/input/SwipeGestureRecognizer.h"
#include "platform/view/input/Touch.h"
#include "ui/views/SmallExtensions.h"

#include <QUuid>
#include <cmath>
#include <utility>

namespace lumigra {

using platform::Touch;
using platform::TouchPhase;
using platform::TouchSet;

// Finds the id by comparing addresses, so it matches only the very Touch object that touchesBegan
// stored, not a copy of it. A touch without an entry gives an empty string, which handleTouches
// takes as "skip this one".
std::string CanvasView::uuidOf(const Touch& touch) const {
    for (const auto& [uuid, live] : touches_)
        if (live.touch.get() == &touch) return uuid;
    return {};
}

std::vector<std::string> CanvasView::touchIdentifiers() const {
    std::vector<std::string> ids;
    for (const auto& [uuid, live] : touches_) ids.push_back(uuid);
    return ids;
}

uint64_t CanvasView::touchTime(const std::string& uuid, double seconds) {
    // The engine orders a touch's samples by time: samples that share a frame (or a
    // coarse clock) still get strictly increasing microseconds.
    auto time = uint64_t(std::max(0.0, seconds) * 1000000.0);
    auto it = touches_.find(uuid);
    if (it == touches_.end()) return time;
    // With a last time of 5000000, a second sample stamped 5.0 s becomes 5000001 and a third
    // 5000002. A lastTime of 0 means that no sample has been timed yet.
    if (it->second.lastTime != 0 && time <= it->second.lastTime) time = it->second.lastTime + 1;
    it->second.lastTime = time;
    return time;
}

void CanvasView::touchesBegan(const TouchSet& touches, const platform::Event& event) {
    for (const auto& touch : touches) {
        std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        // The entry has to exist before handleTouch runs, because touchTime keeps the last time in
        // it.
        touches_[uuid] = LiveTouch{touch, 0};
        handleTouch(*touch, uuid);
    }
}

void CanvasView::touchesMoved(const TouchSet& touches, const platform::Event&) { handleTouches(touches); }
void CanvasView::touchesEnded(const TouchSet& touches, const platform::Event&) { handleTouches(touches); }
void CanvasView::touchesCancelled(const TouchSet& touches, const platform::Event&) { handleTouches(touches); }

void CanvasView::handleTouches(const TouchSet& touches) {
    // Tablet samples arrive one event each (compression is off), so the touch itself
    // is every sample there is.
    for (const auto& touch : touches) {
        std::string uuid = uuidOf(*touch);
        // initialize() empties the map, and so does destroy() once a frame has been shown. A
        // finger that was down across either has no entry, and the rest of its events are dropped
        // here instead of reaching a canvas that never saw it begin.
        if (uuid.empty()) continue;
        handleTouch(*touch, uuid);
        if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Cancelled) {
            // Erased only after handleTouch, which still needs the last time and the previous
            // angles for the final sample. Held samples are unaffected, as they carry their own
            // copy of the id.
            touches_.erase(uuid);
            parameters_.erase(uuid);
        }
    }
}

void CanvasView::handleTouch(const Touch& touch, const std::string& uuid) {
    if (!canvas_) return;
    platform::Point p = touch.locationInView(this);
    TouchSample sample;
    sample.uuid = uuid;
    // View points times the content scale: at scale 2, x = 10.5 becomes pixel 21.
    sample.x = float(p.x * contentScale_);
    sample.y = float(p.y * contentScale_);
    sample.time = touchTime(uuid, touch.timestamp);
    switch (touch.phase) {
    case TouchPhase::Began: sample.phase = kTouchBegan; break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: sample.phase = kTouchMoved; break;
    case TouchPhase::Ended:
    // A cancelled touch reaches the engine as an ordinary end, with no sign that it was cancelled.
    case TouchPhase::Cancelled: sample.phase = kTouchEnded; break;
    default: return;
    }
    sample.pencil = TouchUtils::supportsCoalescing(touch);
    if (sample.pencil) {
        sample.force = float(TouchUtils::calibratedForce(touch));
        // The azimuth travels as cosine and sine, so directions on either side of the full-turn
        // wrap (359 and 1 degrees) stay close together instead of jumping.
        sample.angles = {float(touch.altitudeAngle), float(std::cos(touch.azimuthAngle)),
                         float(std::sin(touch.azimuthAngle))};
        // A lifting pen reports unsteady angles: its last event keeps the previous ones.
        if (sample.phase == kTouchEnded) {
            auto it = parameters_.find(uuid);
            // A pen with no earlier sample keeps the angles it reports now.
            if (it != parameters_.end()) sample.angles = it->second;
        }
        parameters_[uuid] = sample.angles;
    }
    // A held sample is already complete: its time, position and angles were fixed on arrival, so a
    // later replay does not shift them.
    if (holdingTouches_) heldTouches_.push_back(std::move(sample));
    else sendTouch(sample);
}

// Requires a canvas: both callers check canvas_ first. A phase other than began or moved is sent
// as an end.
void CanvasView::sendTouch(const TouchSample& sample) {
    const char* id = sample.uuid.c_str();
    const Angles& a = sample.angles;
    if (sample.pencil) {
        if (sample.phase == kTouchBegan)
            canvasPencilTouchBegan(canvas_, id, sample.time, sample.x, sample.y, sample.force, a.altitude, a.azimuthX,
                                   a.azimuthY);
        else if (sample.phase == kTouchMoved)
            canvasPencilTouchMoved(canvas_, id, sample.time, sample.x, sample.y, sample.force, a.altitude, a.azimuthX,
                                   a.azimuthY);
        else
            canvasPencilTouchEnded(canvas_, id, sample.time, sample.x, sample.y, sample.force, a.altitude, a.azimuthX,
                                   a.azimuthY);
    } else if (sample.phase == kTouchBegan) {
        canvasTouchBegan(canvas_, id, sample.time, sample.x, sample.y);
    } else if (sample.phase == kTouchMoved) {
        canvasTouchMoved(canvas_, id, sample.time, sample.x, sample.y);
    } else {
        canvasTouchEnded(canvas_, id, sample.time, sample.x, sample.y);
    }
}

// Holding lasts until releaseHeldTouches() sends the samples on, or destroy() discards them.
void CanvasView::holdTouches() { holdingTouches_ = true; }

void CanvasView::releaseHeldTouches() {
    holdingTouches_ = false;
    // The queue is taken out before anything is sent, so the loop walks a list that no newly
    // arriving touch can change. Without a canvas the held samples are simply dropped.
    std::vector<TouchSample> held = std::exchange(heldTouches_, {});
    if (!canvas_) return;
    for (const auto& sample : held) sendTouch(sample);
}

void CanvasView::keyPressed(int64_t usage, double timestamp) {
    // The clamp matters because converting a negative double to an unsigned integer is undefined.
    if (canvas_) canvasKeyPressed(canvas_, uint64_t(std::max(0.0, timestamp) * 1000000.0), uint64_t(usage));
}

void CanvasView::keyReleased(int64_t usage, double timestamp) {
    if (canvas_) canvasKeyReleased(canvas_, uint64_t(std::max(0.0, timestamp) * 1000000.0), uint64_t(usage));
}

void CanvasView::scroll(platform::Point location, platform::Point delta) {
    if (!canvas_) return;
    canvasScroll(canvas_, float(location.x * contentScale_), float(location.y * contentScale_),
                 float(delta.x * contentScale_), float(delta.y * contentScale_));
}

void CanvasView::addScrollGestureRecognizer() {
    // A weak pointer, so the callback does not keep the view alive. shared_from_this() needs a
    // view already owned by a shared_ptr, which is why didCreate() calls this and not the
    // constructor.
    std::weak_ptr<CanvasView> weak = std::static_pointer_cast<CanvasView>(shared_from_this());
    auto recognizer = platform::PanGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        auto view = weak.lock();
        auto& pan = static_cast<platform::PanGestureRecognizer&>(r);
        if (!view || (r.state() != platform::GestureState::Began && r.state() != platform::GestureState::Changed))
            return;
        // Each event carries the movement since the previous one, not a running total.
        view->scroll(pan.locationInView(view.get()), pan.translationInView(view.get()));
        // Without this reset, movements of 10 and then 4 points would be sent as 10 and then 14.
        pan.setTranslation({0, 0}, view.get());
    });
    // With no touch types allowed, fingers and pens are left to touchesBegan and its siblings, and
    // this recognizer handles scrolling alone.
    recognizer->allowedTouchTypes.clear();
    recognizer->allowedScrollTypesMask = platform::ScrollTypeContinuous;
    addGestureRecognizer(recognizer);
}

void CanvasView::addHoverGestureRecognizer() {
    // A desktop pointer hovers as a trackpad's does, so hovering is reported as not
    // coming from a pencil. The recognizer takes no touches: it must never hold back
    // the touches a stroke is made of.
    std::weak_ptr<CanvasView> weak = std::static_pointer_cast<CanvasView>(shared_from_this());
    auto recognizer = platform::HoverGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        auto view = weak.lock();
        if (!view || (r.state() != platform::GestureState::Began && r.state() != platform::GestureState::Changed))
            return;
        view->hover(r.locationInView(view.get()), 0, false);
    });
    recognizer->allowedTouchTypes.clear();
    addGestureRecognizer(recognizer);
}

void CanvasView::hover(platform::Point location, double zOffset, bool pencil) {
    if (!canvas_) return;
    // Only the location is scaled to pixels; zOffset is passed on unchanged.
    canvasHover(canvas_, pencil ? 1 : 0, float(location.x * contentScale_), float(location.y * contentScale_),
                float(zOffset));
}

}  // namespace lumigra
