#pragma once

// Traits a view inherits from its window (size classes, light or dark appearance,
// display scale): the foundation's TraitCollection, derived here from a window's size.

#include "platform/foundation/DisplayTraits.h"

namespace lumigra::platform {

// A window narrower than this (in points) is horizontally compact: the phone-like
// "vertical display" layout. Tablet-sized windows and half-screen windows on a desktop
// are regular.
inline constexpr double kCompactWidthThreshold = 600;
// A window lower than this is vertically compact (a phone on its side).
inline constexpr double kCompactHeightThreshold = 480;

inline TraitCollection traitsForWindowSize(double width, double height, InterfaceStyle style, double scale) {
    TraitCollection t;
    t.horizontalSizeClass = width < kCompactWidthThreshold ? SizeClass::Compact : SizeClass::Regular;
    t.verticalSizeClass = height < kCompactHeightThreshold ? SizeClass::Compact : SizeClass::Regular;
    t.interfaceStyle = style;
    t.displayScale = scale;
    return t;
}

inline bool isVerticalDisplay(const TraitCollection& t) { return t.horizontalSizeClass == SizeClass::Compact; }

}  // namespace lumigra::platform
