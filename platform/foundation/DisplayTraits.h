#pragma once

// The traits of the app's key window that layout code branches on (size classes, light
// or dark style), and the one layout question that toolkit code asks without knowing the
// app: is the display phone-like (compact width)? The app's Config installs the answer
// at launch; before that the answer is NO (tablet-like layout).

#include <functional>

namespace lumigra::platform {

enum class SizeClass { Unspecified = 0, Compact = 1, Regular = 2 };
enum class InterfaceStyle { Unspecified = 0, Light = 1, Dark = 2 };
enum class InterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1, Mac = 5 };

struct TraitCollection {
    SizeClass horizontalSizeClass = SizeClass::Regular;
    SizeClass verticalSizeClass = SizeClass::Regular;
    InterfaceStyle interfaceStyle = InterfaceStyle::Light;
    double displayScale = 1;
    friend bool operator==(const TraitCollection&, const TraitCollection&) = default;
};

class DisplayTraits {
public:
    static void setVerticalDisplayQuery(std::function<bool()> query);
    static bool isVerticalDisplay();
};

}  // namespace lumigra::platform
