#pragma once

// Two virtual fingers for a desktop without a touch screen, so that the text overlay's
// two-finger gestures have one behaviour whatever drives them:
// - a mouse drag with Ctrl held turns and scales the text about its centre: the second
//   finger is the pointer turned by 135° about the centre, so the two move against each
//   other (a turn and scale) and never lie on one line with the centre;
// - a mouse drag with Shift held is a two-finger move: the second finger follows the
//   pointer at a fixed distance, so the text moves with it and is stamped where the
//   drag starts;
// - a touchpad's pinch, turn and pan steps move two fingers about the pointer, placed
//   at right angles as seen from the text's centre so that they too never lie on one
//   line with it.
// Points are in the overlay's coordinates.

#include "platform/graphics/Geometry.h"

#include <optional>

namespace lumigra {

class DesktopFingerPair {
public:
    enum class Kind { turnAndScale, move, pinch };
    static constexpr double kMoveSpread = 60;    // points between a Shift-drag's fingers
    static constexpr double kPinchRadius = 100;  // points from the pointer to each pinch finger

    // Ctrl (which arrives as Command) turns and scales, Shift moves; none: one finger.
    static std::optional<Kind> kindForModifiers(unsigned modifierFlags);
    static DesktopFingerPair forPointer(Kind kind, platform::Point pointer, platform::Point textCentre);
    static DesktopFingerPair forPinch(platform::Point pointer, platform::Point textCentre);

    Kind kind() const { return kind_; }
    platform::Point first() const { return centre_ + first_; }
    platform::Point second() const { return centre_ + second_; }

    // A modifier-drag: the pointer moved.
    void followPointer(platform::Point pointer);
    // Touchpad steps: scale by 1 + delta, turn by radians (clockwise), move by points.
    void magnify(double delta);
    void rotate(double radians);
    void pan(platform::Point delta);

private:
    Kind kind_ = Kind::move;
    platform::Point centre_;          // the pivot, the pointer, or the pinch's centre
    platform::Point first_, second_;  // each finger from the centre
};

}  // namespace lumigra
