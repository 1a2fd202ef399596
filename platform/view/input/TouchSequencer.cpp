/*
 * Turns per-id reports into touch events carrying all live touches of the window. Each report
 * updates one Touch and passes it to send(), which marks the other live touches Stationary and
 * hands the event to the window, if that still exists. Reports other than down are ignored for an
 * id that is not live.
 */
#include "platform/view/input/TouchSequencer.h"

#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"

namespace lumigra::platform {

void TouchSequencer::send(const std::shared_ptr<Touch>& changed) {
    auto window = window_.lock();
    if (!window) return;
    Event event;
    event.type = EventType::Touches;
    event.timestamp = changed->timestamp;
    for (auto& [id, t] : live_) {
        if (t != changed && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Cancelled)
            t->phase = TouchPhase::Stationary;
        event.allTouches.push_back(t);
    }
    window->sendTouchEvent(event);
}

void TouchSequencer::down(std::uint64_t id, Point at, const Sample& s) {
    // A repeated down first ends the earlier touch; otherwise its entry would be overwritten and
    // its Ended phase never sent.
    if (live_.count(id)) up(id);
    auto t = std::make_shared<Touch>();
    // Identifiers come from a counter, so a reused id still gives a new touch a fresh identity.
    t->identifier = nextIdentifier_++;
    t->phase = TouchPhase::Began;
    t->type = s.type;
    t->force = s.force;
    t->altitudeAngle = s.altitude;
    t->azimuthAngle = s.azimuth;
    t->modifierFlags = s.modifierFlags;
    t->windowLocation = t->previousWindowLocation = at;
    t->timestamp = FrameClock::shared().now();
    live_[id] = t;
    send(t);
}

void TouchSequencer::move(std::uint64_t id, Point to, const Sample& s) {
    auto it = live_.find(id);
    if (it == live_.end()) return;
    auto t = it->second;
    t->previousWindowLocation = t->windowLocation;
    t->windowLocation = to;
    t->phase = TouchPhase::Moved;
    t->force = s.force;
    t->altitudeAngle = s.altitude;
    t->azimuthAngle = s.azimuth;
    t->modifierFlags = s.modifierFlags;
    t->timestamp = FrameClock::shared().now();
    send(t);
}

void TouchSequencer::up(std::uint64_t id) {
    auto it = live_.find(id);
    if (it == live_.end()) return;
    auto t = it->second;
    t->phase = TouchPhase::Ended;
    t->timestamp = FrameClock::shared().now();
    send(t);
    // Removed only after sending, so the final event still lists the touch.
    live_.erase(id);
}

void TouchSequencer::cancel(std::uint64_t id) {
    auto it = live_.find(id);
    if (it == live_.end()) return;
    auto t = it->second;
    t->phase = TouchPhase::Cancelled;
    send(t);
    live_.erase(id);
}

}  // namespace lumigra::platform
