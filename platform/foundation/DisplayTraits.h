#pragma once

// The traits of the app's main window that layout code branches on (the size classes,
// light or dark style), as the view layer reports them. The view layer (or a test)
// installs a provider; before that there is no trait collection.

#include "platform/graphics/Geometry.h"

#include <functional>
#include <optional>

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

// What the view layer knows of a window.
struct WindowDescription {
    const void* identity = nullptr;  // the window object, compared by identity
    Size size;
    TraitCollection traits;
};

class DisplayTraits {
public:
    using KeyWindowProvider = std::function<std::optional<WindowDescription>()>;

    // Answers the current key window, or nullopt while there is none.
    static void setKeyWindowProvider(KeyWindowProvider provider);
    static std::optional<WindowDescription> keyWindow();

    // The layout question every cluster and screen asks: is the key window compact in
    // width (phone-like)? Answered by the installed query (the app's Config), else from
    // the key window's traits, else NO.
    static void setVerticalDisplayQuery(std::function<bool()> query);
    static bool isVerticalDisplay();
};

}  // namespace lumigra::platform
