/*
 * Keeps two finger positions as offsets from a shared centre. Moving the pair therefore changes
 * the centre alone, while turning and scaling change the offsets alone. A modifier drag recomputes
 * the pair from each pointer position; touchpad steps build on the previous state.
 */
#include "tools/fill/DesktopFingerPair.h"

#include "platform/view/input/KeyInput.h"

#include <cmath>

namespace lumigra {

using platform::AffineTransform;
using platform::Point;

namespace {

Point turned(Point v, double radians) { return AffineTransform::rotation(radians).apply(v); }

constexpr double kTurnSpread = 3 * M_PI / 4;

}  // namespace

std::optional<DesktopFingerPair::Kind> DesktopFingerPair::kindForModifiers(unsigned modifierFlags) {
    // Ctrl arrives as Command (and Meta as Control).
    if (modifierFlags & (platform::KeyModifierCommand | platform::KeyModifierControl)) return Kind::turnAndScale;
    // Tested second, so Ctrl and Shift held together turn and scale.
    if (modifierFlags & platform::KeyModifierShift) return Kind::move;
    return std::nullopt;
}

DesktopFingerPair DesktopFingerPair::forPointer(Kind kind, Point pointer, Point textCentre) {
    DesktopFingerPair pair;
    pair.kind_ = kind;
    pair.centre_ = kind == Kind::turnAndScale ? textCentre : pointer;
    // Lasts for a whole move drag; for turnAndScale, followPointer replaces it at once.
    pair.second_ = {0, kMoveSpread};
    pair.followPointer(pointer);
    return pair;
}

DesktopFingerPair DesktopFingerPair::forPinch(Point pointer, Point textCentre) {
    DesktopFingerPair pair;
    pair.kind_ = Kind::pinch;
    pair.centre_ = pointer;
    const Point away = pointer - textCentre;
    const double distance = away.length();
    // A pointer on the text's centre gives no direction, so the x axis stands in and a division by
    // zero is avoided.
    const Point direction = distance > 1e-9 ? away * (1 / distance) : Point{1, 0};
    pair.first_ = direction * kPinchRadius;
    pair.second_ = turned(pair.first_, M_PI / 2);
    return pair;
}

void DesktopFingerPair::followPointer(Point pointer) {
    switch (kind_) {
    case Kind::turnAndScale:
        first_ = pointer - centre_;
        second_ = turned(first_, kTurnSpread);
        break;
    case Kind::move: centre_ = pointer; break;
    case Kind::pinch: break;
    }
}

// Steps compound: two steps of 0.1 scale the offsets by 1.21.
void DesktopFingerPair::magnify(double delta) {
    first_ = first_ * (1 + delta);
    second_ = second_ * (1 + delta);
}

void DesktopFingerPair::rotate(double radians) {
    first_ = turned(first_, radians);
    second_ = turned(second_, radians);
}

void DesktopFingerPair::pan(Point delta) { centre_ = centre_ + delta; }

}  // namespace lumigra
