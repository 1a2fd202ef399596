/*
 * Holds the app-wide strings lookup and turns graphics-layer colours and images into the types the
 * view layer draws. The lookup lives in one function object behind an accessor, written by the
 * setter and read on each translation.
 */
#include "ui/views/ToolkitSupport.h"

namespace lumigra {

namespace {
// Built on first use, so static initialisers in other files can already install or call the
// lookup.
std::function<std::string(const std::string&)>& lookup() {
    static std::function<std::string(const std::string&)> fn;
    return fn;
}
}  // namespace

std::string localizedValue(const std::string& key) { return lookup() ? lookup()(key) : key; }

void setLocalizedValueLookup(std::function<std::string(const std::string&)> fn) { lookup() = std::move(fn); }

platform::Exception methodNotImplementedException(const std::string& className, const std::string& method) {
    return platform::Exception("Method Not Implemented",
                               className + " is an abstract class and method '" + method + "' should be overriden.");
}

platform::ViewColor toViewColor(const platform::Color& color, platform::InterfaceStyle style) {
    // Resolving comes before reading the components, which depend on the appearance; every style
    // other than Dark takes the light variant.
    platform::Color c = color.resolved(style == platform::InterfaceStyle::Dark ? platform::Appearance::dark
                                                                                : platform::Appearance::light);
    double r = 0, g = 0, b = 0, a = 0;
    if (!c.getRGBA(&r, &g, &b, &a)) return platform::ViewColor::fromQColor(c.toQColor());
    return {r, g, b, a};
}

platform::ViewImage toViewImage(const platform::Image& image) {
    if (image.bitmap().isNull()) return {};
    return {image.bitmap(), image.scale()};
}

}  // namespace lumigra
