#pragma once

// Traits a view inherits from its window: size classes, light or dark appearance and
// the display scale.

namespace lumigra::platform {

enum class SizeClass { Unspecified, Compact, Regular };
enum class UserInterfaceStyle { Unspecified, Light, Dark };

struct TraitCollection {
    // A window narrower than this (in points) is horizontally compact: the phone-like
    // "vertical display" layout. Tablet-sized windows and half-screen windows on a
    // desktop are regular.
    static constexpr double compactWidthThreshold = 600;
    // A window lower than this is vertically compact (a phone on its side).
    static constexpr double compactHeightThreshold = 480;

    SizeClass horizontalSizeClass = SizeClass::Regular;
    SizeClass verticalSizeClass = SizeClass::Regular;
    UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::Light;
    double displayScale = 1;
    friend bool operator==(const TraitCollection&, const TraitCollection&) = default;

    static TraitCollection forWindowSize(double width, double height, UserInterfaceStyle style, double scale) {
        TraitCollection t;
        t.horizontalSizeClass = width < compactWidthThreshold ? SizeClass::Compact : SizeClass::Regular;
        t.verticalSizeClass = height < compactHeightThreshold ? SizeClass::Compact : SizeClass::Regular;
        t.userInterfaceStyle = style;
        t.displayScale = scale;
        return t;
    }
    bool isVerticalDisplay() const { return horizontalSizeClass == SizeClass::Compact; }
};

}  // namespace lumigra::platform
