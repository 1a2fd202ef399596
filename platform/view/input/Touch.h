#pragma once

// One finger or pencil on the screen, followed from began to ended with the same
// identity. Pencil touches carry force, altitude and azimuth.

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumigra::platform {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };
enum class TouchType { Direct, Indirect, Pencil, IndirectPointer };

class Touch {
public:
    std::uint64_t identifier = 0;
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
    double timestamp = 0;
    int tapCount = 1;
    double force = 0;
    double maximumPossibleForce = 1;
    double altitudeAngle = 1.5707963267948966;  // perpendicular to the screen
    double azimuthAngle = 0;                    // in the window, radians
    double majorRadius = 10;
    // Keys held when a pointer touch began or last moved (KeyModifierFlags).
    unsigned modifierFlags = 0;

    // Positions in window coordinates.
    Point windowLocation;
    Point previousWindowLocation;

    std::weak_ptr<View> view;
    std::weak_ptr<Window> window;
    std::vector<std::weak_ptr<GestureRecognizer>> gestureRecognizers;

    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
};

using TouchList = std::vector<std::shared_ptr<Touch>>;

enum class EventType { Touches, Presses, Scroll, Hover, NativeGesture };

// Two-finger gestures a touchpad recognises itself: began, then magnify, rotate or pan
// steps, then ended (the phase is the event's scrollPhase). A pan step is the fingers'
// common movement during a pinch.
enum class NativeGestureKind { None, Magnify, Rotate, Pan };

// Scrolls from a trackpad or wheel: a gesture with began/changed/ended phases, or
// discrete wheel steps.
enum class ScrollPhase { Began, Changed, Ended, Cancelled, Discrete };

class Event {
public:
    EventType type = EventType::Touches;
    double timestamp = 0;
    TouchList allTouches;
    // Scroll events: movement since the previous event, in points.
    Point scrollDelta;
    ScrollPhase scrollPhase = ScrollPhase::Changed;
    // Scroll and hover events: where the pointer is, in window coordinates.
    Point pointerLocation;
    bool hoverInside = true;
    // Native gesture events: which step, and its amount (magnify: change of scale, 0.1
    // for ten per cent larger; rotate: radians, clockwise positive; pan: the movement in
    // points, in scrollDelta).
    NativeGestureKind gestureKind = NativeGestureKind::None;
    double gestureDelta = 0;
    unsigned modifierFlags = 0;
};

}  // namespace lumigra::platform
