#pragma once

// What the toolkit's views take from the rest of the app, kept in one place: the
// animation durations, translated texts, and the bridges from the graphics layer's
// colours and images to what the view layer draws.

#include "platform/foundation/Exception.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/core/TraitCollection.h"
#include "platform/view/core/ViewColor.h"

#include <functional>
#include <string>

namespace lumigra {

// Animation timing of panels, toasts and show/hide changes.
struct AnimationTiming {
    static double defaultAnimationDuration() { return 0.25; }
    static double fastAnimationDuration() { return defaultAnimationDuration() / 2; }
    static double slowAnimationDuration() { return defaultAnimationDuration() * 2; }
};

// A text key's translation in the chosen language; the key itself until the app
// installs its strings lookup.
std::string localizedValue(const std::string& key);
void setLocalizedValueLookup(std::function<std::string(const std::string&)> lookup);

// The exception an abstract method raises when a subclass did not override it.
platform::Exception methodNotImplementedException(const std::string& className, const std::string& method);

platform::ViewColor toViewColor(const platform::Color& color,
                                platform::InterfaceStyle style = platform::InterfaceStyle::Light);
platform::ViewImage toViewImage(const platform::Image& image);

}  // namespace lumigra
