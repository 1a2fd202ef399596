#pragma once

// The colour the view layer draws with: straight (not premultiplied) RGBA in 0…1.
// Kept deliberately tiny so that it can be folded into the graphics layer's colour
// type once both exist side by side.

#include <QColor>
#include <algorithm>

namespace lumigra::platform {

struct ViewColor {
    double r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const ViewColor&, const ViewColor&) = default;

    static ViewColor clear() { return {0, 0, 0, 0}; }
    static ViewColor black() { return {0, 0, 0, 1}; }
    static ViewColor white() { return {1, 1, 1, 1}; }
    static ViewColor gray(double level, double alpha = 1) { return {level, level, level, alpha}; }
    static ViewColor rgb(int r, int g, int b, double alpha = 1) {
        return {r / 255.0, g / 255.0, b / 255.0, alpha};
    }

    ViewColor withAlpha(double alpha) const { return {r, g, b, std::clamp(alpha, 0.0, 1.0)}; }
    bool isClear() const { return a <= 0; }
    QColor toQColor() const { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }
    static ViewColor fromQColor(const QColor& c) { return {c.redF(), c.greenF(), c.blueF(), c.alphaF()}; }

    static ViewColor mix(const ViewColor& from, const ViewColor& to, double t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
};

}  // namespace lumigra::platform
